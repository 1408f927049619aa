/*
 * Narrows the events of PushButton down to one callback, onRelease, which runs on the Release
 * phase alone.
 */
#include "game/bonusgames/gamble/image_button.h"

namespace game::gamble {

ImageButton::ImageButton(qe::Input& input, const std::string& normalPath, const std::string& overPath, float w,
                         float h)
    : PushButton(input, "", normalPath, overPath, w, h) {
    onEvent = [this](PushButton&, creator::ButtonPhase phase) {
        if (phase != creator::ButtonPhase::Release) return;
        // Calling a copy keeps the function alive while it runs, even if it deletes this button;
        // an empty onRelease is skipped.
        if (auto released = onRelease) released();  // may remove this button
    };
}

ImageButton* newImageButton(qe::Input& input, qe::Group& parent, const std::string& normal, const std::string& over, float x, float y,
                            float w, float h) {
    auto* b = parent.emplace<ImageButton>(input, normal, over, w, h);
    b->x = x;
    b->y = y;
    return b;
}

}  // namespace game::gamble
