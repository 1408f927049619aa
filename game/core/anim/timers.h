#pragma once
// `timers`: the engine's timers, recorded so a scene can cancel everything it started at once.
// Identifiers run 1, 2, 3 ... and start again at 1 after cancelAll.
#include <functional>

#include "engine/time/timer_system.h"

namespace game::timers {

struct TimerHandle {
    int id = 0;  // 0 = none
    qe::TimerHandle engine;
    explicit operator bool() const { return id != 0; }
};

// iterations: 0 repeats until cancelled. The record goes before the last firing's call.
TimerHandle performWithDelay(double delayMs, std::function<void(const qe::TimerEvent&)> listener,
                             int iterations = 1);
void cancel(const TimerHandle& handle);
void cancelAll();

[[nodiscard]] bool isRecorded(const TimerHandle& handle);
[[nodiscard]] int recordedCount();

}  // namespace game::timers
