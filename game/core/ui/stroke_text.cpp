/*
 * Draws outlined text by stacking copies of one string in a group: the first copy carries the fill
 * and the shifted ones the stroke. A new text has to reach all the copies, while the colour
 * setters split them at index 0.
 */
#include "game/core/ui/stroke_text.h"

#include <filesystem>

#include "engine/display/factory.h"
#include "engine/display/resources.h"

namespace game::creator {

std::string fontPath(const std::string& name) {
    namespace fs = std::filesystem;
    // With an error_code, a failed file check counts as "not found" instead of throwing.
    std::error_code ec;
    if (!name.empty()) {
        for (const char* ext : {".ttf", ".otf"}) {
            const fs::path p = fs::path(qe::resources().assetsDir) / "fonts" / (name + ext);
            if (fs::is_regular_file(p, ec)) return p.string();
        }
        // Only a name with a slash is tried as a path, and only after the fonts folder.
        if (name.find('/') != std::string::npos && fs::is_regular_file(qe::resolveAssetPath(name), ec))
            return qe::resolveAssetPath(name);
    }
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

void StrokeText::setText(const std::string& value) {
    text = value;
    for (qe::Text* t : texts) t->setText(value);
}

void StrokeText::setFillColor(const qe::Fill& fill) {
    if (!texts.empty()) texts[0]->setFill(fill);
}

void StrokeText::setStrokeColor(const qe::Fill& fill) {
    for (std::size_t i = 1; i < texts.size(); ++i) texts[i]->setFill(fill);
}

StrokeText* newStrokeText(qe::Group& parent, const std::string& text, float x, float y, const std::string& font,
                          float size, const qe::Fill& fill, const qe::Fill& stroke, float, int copies) {
    // Entry 0 must stay the centre, since it gets the fill. The next four are the sides and the
    // last four the corners, which only 9 copies use.
    static constexpr float kOffsets[9][2] = {{0, 0},  {-1, 0}, {1, 0},  {0, -1}, {0, 1},
                                             {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    const int n = copies == 9 ? 9 : 5;
    auto* group = parent.emplace<StrokeText>();
    group->text = text;
    group->size = size;
    const std::string file = fontPath(font);
    for (int i = 0; i < n; ++i) {
        qe::Text* t = qe::newText(*group, text, x + kOffsets[i][0], y + kOffsets[i][1], file, size,
                                  i == 0 ? fill : stroke);
        group->texts.push_back(t);
    }
    // The stroke copies were added later and would cover the fill. Only the display order changes;
    // texts[0] is still the fill.
    group->toFront(group->texts[0]);
    return group;
}

}  // namespace game::creator
