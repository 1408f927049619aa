#pragma once
// The one line of text across the top of the gamble screens: white with a dark outline,
// centred, shrinking a point at a time while it is wider than 340 points (and staying small
// for later texts). It looks like the slot's own top-bar line without its bar art.
#include <string>

#include "engine/display/group.h"
#include "game/core/ui/stroke_text.h"

namespace game::gamble {

class BroadcastLine : public qe::Group {
public:
    static constexpr float kCentreX = 240;
    static constexpr float kTextY = 13;
    static constexpr float kMaxWidth = 340;

    BroadcastLine();
    void broadCast(const std::string& text);
    [[nodiscard]] const std::string& text() const { return text_; }
    [[nodiscard]] float size() const { return size_; }
    [[nodiscard]] creator::StrokeText* line() const { return line_; }

private:
    void makeLine(float size);
    creator::StrokeText* line_ = nullptr;
    std::string text_;
    float size_ = 14;
};

}  // namespace game::gamble
