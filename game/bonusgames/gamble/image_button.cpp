#include "game/bonusgames/gamble/image_button.h"

#include "engine/input/input.h"
#include "game/core/app_access.h"

namespace game::gamble {

ImageButton::ImageButton(const std::string& normalPath, const std::string& overPath, float w, float h) {
    normal = emplace<qe::Image>(normalPath, w, h);
    over = emplace<qe::Image>(overPath, w, h);
    show(false);
    addTouchListener([this](const qe::TouchEvent& e) { return touch(e); });
}

void ImageButton::show(bool pressedLook) {
    normal->isVisible = !pressedLook;
    over->isVisible = pressedLook;
}

bool ImageButton::touch(const qe::TouchEvent& e) {
    qe::Input* input = app().input;
    switch (e.phase) {
        case qe::TouchPhase::Began:
            pressed_ = true;
            if (input) input->setFocus(this, e.id);
            show(true);
            break;
        case qe::TouchPhase::Moved:
            show(pressed_ && containsStagePoint(e.x, e.y));
            break;
        case qe::TouchPhase::Ended: {
            const bool released = pressed_ && containsStagePoint(e.x, e.y);
            pressed_ = false;
            show(false);
            if (input && input->focus(e.id) == this) input->setFocus(nullptr, e.id);
            if (released && onRelease) onRelease();  // may remove this button
            break;
        }
        case qe::TouchPhase::Cancelled:
            pressed_ = false;
            show(false);
            if (input && input->focus(e.id) == this) input->setFocus(nullptr, e.id);
            break;
    }
    return true;
}

ImageButton* newImageButton(qe::Group& parent, const std::string& normal, const std::string& over, float x, float y,
                            float w, float h) {
    auto* b = parent.emplace<ImageButton>(normal, over, w, h);
    b->x = x;
    b->y = y;
    return b;
}

}  // namespace game::gamble
