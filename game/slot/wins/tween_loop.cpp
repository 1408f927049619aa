/*
 * Repeats a list of tweens on one object: start runs the first step, and each tween's completion
 * calls next for the following one. The completion holds only a weak pointer, so the loop goes on
 * only while someone keeps the shared pointer from start. It also ends once the object is gone.
 */
#include "game/slot/wins/tween_loop.h"

namespace game::slot {

std::shared_ptr<TweenLoop> TweenLoop::start(transitions::Transitions& transitions, qe::DisplayObject* object,
                                            std::vector<qe::TweenParams> steps,
                                            std::vector<std::function<void()>> onStart) {
    auto loop = std::make_shared<TweenLoop>();
    loop->transitions_ = &transitions;
    if (!object || steps.empty()) {
        loop->cancelled_ = true;
        return loop;
    }
    loop->object_ = object->handle();
    loop->steps_ = std::move(steps);
    loop->onStart_ = std::move(onStart);
    loop->next();
    return loop;
}

void TweenLoop::next() {
    qe::DisplayObject* object = object_.get();
    if (cancelled_ || !object) {
        cancelled_ = true;
        return;
    }
    qe::TweenParams p = steps_[step_];
    if (step_ < onStart_.size() && onStart_[step_]) onStart_[step_]();
    // Advanced before the tween starts, so its completion finds the following step: 0, 1, 2, 0 for
    // three steps.
    step_ = (step_ + 1) % steps_.size();
    // A zero-length step would start over without end inside one frame.
    if (!(p.durationMs >= 1)) p.durationMs = 1;
    std::weak_ptr<TweenLoop> self = weak_from_this();
    p.onComplete = [self](qe::DisplayObject*) {
        if (auto loop = self.lock()) loop->next();
    };
    current_ = transitions_->to(object, p);
}

void TweenLoop::cancel() {
    // Set first, so that a later call of next returns without starting another tween.
    cancelled_ = true;
    if (current_) transitions_->cancel(current_);
    current_ = nullptr;
}

}  // namespace game::slot
