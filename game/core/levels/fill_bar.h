#pragma once
// The green ruby level bar of `creator` (`makeFillBar`), drawn inside a level indicator frame.
#include <functional>
#include <memory>
#include <string>

#include "engine/display/image.h"
#include "engine/display/rect.h"
#include "game/core/anim/transitions.h"

namespace game {
class Context;
}

namespace game::creator {

class FillBar {
public:
    static constexpr float kMinScale = 0.0001f;

    FillBar(Context& context, qe::Rect* bar, std::function<void(qe::Rect*)> onComplete)
        : context_(context), bar_(bar), onComplete_(std::move(onComplete)) {}

    // Shows the share of the current level's rubies (from `nextLevel` of globals), animated
    // over 350 ms with mode "animate"; then, when the player's rubies reach the level's end,
    // dispatches "greenLayer_makePreventTouch".
    void update(double rubies, const std::string& mode = "");
    void resetScale();
    [[nodiscard]] qe::Rect* rect() const { return bar_; }

private:
    Context& context_;
    qe::Rect* bar_;
    std::function<void(qe::Rect*)> onComplete_;
    transitions::TransitionRef tween_;
};

// The bar goes into the frame's parent, 28 points right of and 22 below the frame's position,
// 93 points wide and 24 less high than the frame. nullptr when the frame has no parent.
std::unique_ptr<FillBar> makeFillBar(Context& context, qe::Image* frame, std::function<void(qe::Rect*)> onComplete = nullptr);

}  // namespace game::creator
