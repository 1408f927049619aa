#pragma once
// A button of two pictures, normal and pressed ("name.png" and "name-over.png"), that reports
// the phases of a touch: "press" when touched, "moved" while the finger moves on it, "release"
// when the touch ends on it and "cancelled" when it ends elsewhere or is cancelled. It shows the
// pressed picture while the touch stays on it and takes every touch that reaches it.
#include <functional>
#include <string>

#include "engine/display/group.h"
#include "engine/display/image.h"

namespace qe {
class Input;
}

namespace game::creator {

enum class ButtonPhase { Press, Moved, Release, Cancelled };

[[nodiscard]] const char* phaseName(ButtonPhase phase);

class PushButton : public qe::Group {
public:
    // `picture` is an app picture name without ".png"; both pictures are w x h points, centred
    // on the button's origin. `input` gives the button the touch focus while it is held.
    PushButton(qe::Input& input, std::string id, const std::string& picture, float w, float h);
    // With the two picture files named in full.
    PushButton(qe::Input& input, std::string id, const std::string& normalFile, const std::string& overFile, float w,
               float h);

    std::string id;
    qe::Image* normal = nullptr;
    qe::Image* over = nullptr;
    std::function<void(PushButton& button, ButtonPhase phase)> onEvent;

    [[nodiscard]] bool isPressed() const { return pressed_; }
    // Runs the button as if touched (keys and tests).
    void fire(ButtonPhase phase);

private:
    bool touch(const qe::TouchEvent& e);
    void look(bool pressed);
    qe::Input& input_;
    bool pressed_ = false;
    bool tracking_ = false;
};

// Makes the button in `parent`, centred at (x, y).
PushButton* newPushButton(qe::Input& input, qe::Group& parent, const std::string& id, const std::string& picture,
                          float x, float y, float w, float h);
PushButton* newPushButton(qe::Input& input, qe::Group& parent, const std::string& id, const std::string& normalFile,
                          const std::string& overFile, float x, float y, float w, float h);

}  // namespace game::creator
