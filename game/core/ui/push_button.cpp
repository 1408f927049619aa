/*
 * Turns raw touches into button phases and swaps two images to show whether the button is held. A
 * touch takes the focus when it begins and gives it back when it ends; in between, tracking_ marks
 * it as this button's, and moves or ends without that mark are swallowed. touch() reports the
 * start and the end through fire(), which sets the look before it calls the handler.
 */
#include "game/core/ui/push_button.h"

#include "engine/display/factory.h"
#include "engine/input/input.h"

namespace game::creator {

const char* phaseName(ButtonPhase phase) {
    switch (phase) {
        case ButtonPhase::Press: return "press";
        case ButtonPhase::Moved: return "moved";
        case ButtonPhase::Release: return "release";
        case ButtonPhase::Cancelled: return "cancelled";
    }
    return "";
}

PushButton::PushButton(qe::Input& input, std::string buttonId, const std::string& picture, float w, float h)
    : PushButton(input, std::move(buttonId), picture + ".png", picture + "-over.png", w, h) {}

PushButton::PushButton(qe::Input& input, std::string buttonId, const std::string& normalFile,
                       const std::string& overFile, float w, float h)
    : id(std::move(buttonId)), input_(input) {
    normal = qe::newImage(*this, normalFile, w, h);
    over = qe::newImage(*this, overFile, w, h);
    over->isVisible = false;
    addTouchListener([this](const qe::TouchEvent& e) { return touch(e); });
}

void PushButton::look(bool pressed) {
    pressed_ = pressed;
    if (normal) normal->isVisible = !pressed;
    if (over) over->isVisible = pressed;
}

// Changes only the look and calls the handler; tracking_ and the touch focus stay as they are, so
// a call from code does not begin a touch.
void PushButton::fire(ButtonPhase phase) {
    look(phase == ButtonPhase::Press || phase == ButtonPhase::Moved);
    // The handler may remove this button; nothing of it is touched afterwards.
    if (auto handler = onEvent) handler(*this, phase);
}

bool PushButton::touch(const qe::TouchEvent& e) {
    // A face hidden by its own press (the spin button group swaps faces) keeps the touch: the
    // release still reaches it through the touch focus.
    qe::Input* input = &input_;
    switch (e.phase) {
        case qe::TouchPhase::Began:
            tracking_ = true;
            // The focus is taken before fire(), because the handler may remove the button.
            if (input) input->setFocus(this, e.id);
            fire(ButtonPhase::Press);
            return true;
        case qe::TouchPhase::Moved:
            if (!tracking_) return true;
            // A finger that slides off brings back the normal picture and one that returns the
            // pressed picture; the touch stays tracked either way.
            look(containsStagePoint(e.x, e.y));
            // The local copy keeps the callable alive if the handler replaces onEvent. fire() is
            // not used here, since it would show the pressed picture even with the finger outside.
            if (auto handler = onEvent) handler(*this, ButtonPhase::Moved);
            return true;
        case qe::TouchPhase::Ended:
        case qe::TouchPhase::Cancelled: {
            if (!tracking_) return true;
            tracking_ = false;
            if (input) input->setFocus(nullptr, e.id);
            // A cancelled touch does not count as a release, even when it lies over the button.
            const bool on = e.phase == qe::TouchPhase::Ended && containsStagePoint(e.x, e.y);
            fire(on ? ButtonPhase::Release : ButtonPhase::Cancelled);
            return true;
        }
    }
    return true;
}

PushButton* newPushButton(qe::Input& input, qe::Group& parent, const std::string& id, const std::string& picture,
                          float x, float y, float w, float h) {
    auto* b = parent.emplace<PushButton>(input, id, picture, w, h);
    b->x = x;
    b->y = y;
    return b;
}

PushButton* newPushButton(qe::Input& input, qe::Group& parent, const std::string& id, const std::string& normalFile,
                          const std::string& overFile, float x, float y, float w, float h) {
    auto* b = parent.emplace<PushButton>(input, id, normalFile, overFile, w, h);
    b->x = x;
    b->y = y;
    return b;
}

}  // namespace game::creator
