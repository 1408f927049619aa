#pragma once
// A button of two pictures, normal and pressed. It shows the pressed picture while a touch that
// began on it stays on it, and calls onRelease when that touch ends on it. It takes every touch
// that reaches it.
#include <functional>
#include <string>

#include "engine/display/group.h"
#include "engine/display/image.h"

namespace game::gamble {

class ImageButton : public qe::Group {
public:
    // `over` is the pressed picture; both are w x h points, centred on the button's origin.
    ImageButton(const std::string& normal, const std::string& over, float w, float h);

    std::function<void()> onRelease;
    qe::Image* normal = nullptr;
    qe::Image* over = nullptr;

    [[nodiscard]] bool isPressed() const { return pressed_; }

private:
    bool touch(const qe::TouchEvent& e);
    void show(bool pressedLook);
    bool pressed_ = false;
};

// Makes the button in `parent` at (x, y).
ImageButton* newImageButton(qe::Group& parent, const std::string& normal, const std::string& over, float x, float y,
                            float w, float h);

}  // namespace game::gamble
