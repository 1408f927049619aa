#pragma once
// A button of two pictures, normal and pressed. It shows the pressed picture while a touch that
// began on it stays on it, and calls onRelease when that touch ends on it. It takes every touch
// that reaches it.
#include <functional>
#include <string>

#include "game/core/ui/push_button.h"

namespace game::gamble {

class ImageButton : public creator::PushButton {
public:
    // `over` is the pressed picture; both are w x h points, centred on the button's origin.
    ImageButton(qe::Input& input, const std::string& normal, const std::string& over, float w, float h);

    std::function<void()> onRelease;
};

// Makes the button in `parent` at (x, y).
ImageButton* newImageButton(qe::Input& input, qe::Group& parent, const std::string& normal, const std::string& over, float x, float y,
                            float w, float h);

}  // namespace game::gamble
