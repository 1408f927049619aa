#pragma once
// A tracked tween sequence on one object that starts over when it ends, until cancelled:
// the pulsing payline pictures and the spinning or zooming highlight copies.
#include <functional>
#include <memory>
#include <vector>

#include "engine/time/tween_system.h"
#include "game/core/anim/transitions.h"

namespace game::slot {

class TweenLoop : public std::enable_shared_from_this<TweenLoop> {
public:
    // Runs the steps one after another, again and again. `steps` must not be empty; their
    // completions are replaced. `onStart`, when given, has one action per step (empty: none),
    // run as that step begins.
    static std::shared_ptr<TweenLoop> start(transitions::Transitions& transitions, qe::DisplayObject* object,
                                            std::vector<qe::TweenParams> steps,
                                            std::vector<std::function<void()>> onStart = {});
    void cancel();
    [[nodiscard]] bool running() const { return !cancelled_; }

private:
    void next();
    transitions::Transitions* transitions_ = nullptr;
    qe::Handle<qe::DisplayObject> object_;
    std::vector<qe::TweenParams> steps_;
    std::vector<std::function<void()>> onStart_;
    size_t step_ = 0;
    bool cancelled_ = false;
    transitions::TransitionRef current_;
};

}  // namespace game::slot
