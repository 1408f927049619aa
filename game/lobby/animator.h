#pragma once
// The lobby's own timers and tweens on the engine's systems. Every one it starts is recorded,
// and cancelAll() (or the destructor) stops the lot, so nothing of the lobby outlives it.
#include <functional>
#include <vector>

#include "engine/time/timer_system.h"
#include "engine/time/tween_system.h"

namespace game::lobby {

class Animator {
public:
    Animator(qe::TimerSystem& timers, qe::TweenSystem& tweens) : timers_(timers), tweens_(tweens) {}
    ~Animator() { cancelAll(); }
    Animator(const Animator&) = delete;
    Animator& operator=(const Animator&) = delete;

    // `fn` after `delayMs`, `iterations` times (0: until cancelled); fn gets the firing's count.
    qe::TimerHandle after(double delayMs, std::function<void(int count)> fn, int iterations = 1);
    qe::TweenHandle to(qe::DisplayObject* object, qe::TweenParams params);
    void cancel(qe::TimerHandle& timer);
    void cancel(qe::TweenHandle& tween);
    void cancelAll();

    [[nodiscard]] bool active(qe::TimerHandle timer) const { return timer && timers_.isActive(timer); }
    [[nodiscard]] bool active(qe::TweenHandle tween) const { return tween && tweens_.isActive(tween); }
    [[nodiscard]] std::size_t running() const;

private:
    void compact();
    qe::TimerSystem& timers_;
    qe::TweenSystem& tweens_;
    std::vector<qe::TimerHandle> timerList_;
    std::vector<qe::TweenHandle> tweenList_;
    std::size_t timerLimit_ = 64, tweenLimit_ = 256;
};

}  // namespace game::lobby
