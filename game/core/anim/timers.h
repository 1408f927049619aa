#pragma once
// `timers`: the engine's timers, recorded so a scene can cancel everything it started at once.
// Identifiers run 1, 2, 3 ... and start again at 1 after cancelAll.
#include <functional>
#include <map>
#include <memory>

#include "engine/time/timer_system.h"

namespace game::timers {

struct TimerHandle {
    int id = 0;  // 0 = none
    qe::TimerHandle engine;
    explicit operator bool() const { return id != 0; }
};

class Timers {
public:
    explicit Timers(qe::TimerSystem& engine) : engine_(engine) {}
    Timers(const Timers&) = delete;
    Timers& operator=(const Timers&) = delete;

    // iterations: 0 repeats until cancelled. The record goes before the last firing's call.
    TimerHandle performWithDelay(double delayMs, std::function<void(const qe::TimerEvent&)> listener,
                                 int iterations = 1);
    void cancel(const TimerHandle& handle);
    void cancelAll();

    [[nodiscard]] bool isRecorded(const TimerHandle& handle) const;
    [[nodiscard]] int recordedCount() const;

private:
    struct Record {
        std::map<int, qe::TimerHandle> timers;
        int nextId = 1;
    };
    qe::TimerSystem& engine_;
    // Shared with the timers' callbacks, which may run after a cancelAll.
    std::shared_ptr<Record> record_ = std::make_shared<Record>();
};

}  // namespace game::timers
