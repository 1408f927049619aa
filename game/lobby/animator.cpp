/*
 * Starts timers and tweens on the engine's systems and keeps a handle to each, so that they can be
 * stopped together. Handles of ended ones stay listed until compact() drops them, which is why
 * running() asks the engine instead of using the list sizes.
 */
#include "game/lobby/animator.h"

#include <algorithm>

namespace game::lobby {

qe::TimerHandle Animator::after(double delayMs, std::function<void(int)> fn, int iterations) {
    compact();
    qe::TimerHandle h = timers_.performWithDelay(
        delayMs, [fn = std::move(fn)](const qe::TimerEvent& e) { fn(e.count); }, iterations);
    timerList_.push_back(h);
    return h;
}

qe::TweenHandle Animator::to(qe::DisplayObject* object, qe::TweenParams params) {
    // Without an object the caller gets an empty handle, which cancel() and active() accept.
    if (!object) return {};
    compact();
    qe::TweenHandle h = tweens_.to(object->handle(), std::move(params));
    tweenList_.push_back(h);
    return h;
}

// Clears the caller's handle, so a second cancel does nothing; the copy in timerList_ stays until
// a later sweep.
void Animator::cancel(qe::TimerHandle& timer) {
    if (timer) timers_.cancel(timer);
    timer = {};
}

void Animator::cancel(qe::TweenHandle& tween) {
    if (tween) tweens_.cancel(tween);
    tween = {};
}

void Animator::cancelAll() {
    for (auto h : timerList_) timers_.cancel(h);
    for (auto h : tweenList_) tweens_.cancel(h);
    timerList_.clear();
    tweenList_.clear();
}

std::size_t Animator::running() const {
    std::size_t n = 0;
    for (auto h : timerList_) n += timers_.isActive(h);
    for (auto h : tweenList_) n += tweens_.isActive(h);
    return n;
}

void Animator::compact() {
    // Forget what has ended, now and then, so endless chains don't grow the lists.
    if (timerList_.size() > timerLimit_) {
        std::erase_if(timerList_, [this](qe::TimerHandle h) { return !timers_.isActive(h); });
        // The next sweep waits until the list outgrows twice what survived: 40 survivors give a
        // limit of 80, while 10 give the minimum of 64.
        timerLimit_ = std::max<std::size_t>(64, 2 * timerList_.size());
    }
    if (tweenList_.size() > tweenLimit_) {
        std::erase_if(tweenList_, [this](qe::TweenHandle h) { return !tweens_.isActive(h); });
        tweenLimit_ = std::max<std::size_t>(256, 2 * tweenList_.size());
    }
}

}  // namespace game::lobby
