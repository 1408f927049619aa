#pragma once
// Outlined text of `creator` (`newStrokeText`) and the font lookup every text of the game uses.
#include <string>
#include <vector>

#include "engine/display/group.h"
#include "engine/display/text.h"

namespace game::creator {

// The font file for a face name of the game ("CenturyGothic-Bold", "abeatbyOrvo", ...):
// fonts/<name>.ttf or .otf in the assets folder, an existing file path as it is, else the system
// bold face.
[[nodiscard]] std::string fontPath(const std::string& name);

// A group of 5 or 9 copies of one text; texts[0] is the visible fill (in front), the others the
// outline, offset by one point around it.
class StrokeText : public qe::Group {
public:
    std::vector<qe::Text*> texts;
    std::string text;
    float size = 0;

    void setText(const std::string& value);
    void setFillColor(const qe::Fill& fill);
    void setStrokeColor(const qe::Fill& fill);
};

// `copies` other than 9 means 5. `unused` has no effect (kept for the callers' argument lists).
StrokeText* newStrokeText(qe::Group& parent, const std::string& text, float x, float y, const std::string& font,
                          float size, const qe::Fill& fill, const qe::Fill& stroke, float unused = 1,
                          int copies = 5);

}  // namespace game::creator
