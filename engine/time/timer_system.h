#pragma once
// Timers on the virtual clock. A timer fires `iterations` times (0 = until cancelled), every
// `delayMs` after it was started; `update(nowMs)` fires everything that fell due, in time order,
// catching up on long steps (each due firing with its own count). Starting and cancelling timers
// from inside a listener is safe; a timer started inside a listener is first due no earlier than
// the next update.
#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <unordered_map>
#include <vector>

#include "engine/time/clock.h"

namespace qe {

struct TimerHandle {
    std::uint64_t id = 0;  // 0 = none
    explicit operator bool() const { return id != 0; }
    bool operator==(const TimerHandle&) const = default;
};

struct TimerEvent {
    TimerHandle source;
    int count = 0;       // 1 for the first firing
    double timeMs = 0;   // virtual time the firing was due
};

class TimerSystem {
public:
    using Listener = std::function<void(const TimerEvent&)>;

    explicit TimerSystem(const Clock& clock) : clock_(clock) {}

    TimerHandle performWithDelay(double delayMs, Listener listener, int iterations = 1);
    // Returns false when the timer had already ended or was never started.
    bool cancel(TimerHandle handle);
    void cancelAll();
    bool pause(TimerHandle handle);
    bool resume(TimerHandle handle);
    [[nodiscard]] bool isActive(TimerHandle handle) const { return timers_.count(handle.id) != 0; }
    [[nodiscard]] std::size_t size() const { return timers_.size(); }

    void update(double nowMs);

    // The moment new timers count from: the due time of the timer being delivered (so chained
    // timers keep their rhythm), otherwise the clock's time.
    [[nodiscard]] double originMs() const { return now(); }

private:
    struct Timer {
        double delayMs = 0;
        int iterations = 1;
        int count = 0;
        double dueMs = 0;
        std::uint64_t generation = 0;  // bumped on reschedule; stale queue entries are skipped
        bool paused = false;
        double remainingMs = 0;        // while paused
        std::shared_ptr<Listener> listener;
    };
    struct Due {
        double dueMs;
        std::uint64_t order;  // ties fire in the order they were scheduled
        std::uint64_t id;
        std::uint64_t generation;
        bool operator>(const Due& o) const {
            return dueMs != o.dueMs ? dueMs > o.dueMs : order > o.order;
        }
    };

    [[nodiscard]] double now() const { return updating_ ? originMs_ : clock_.nowMs(); }
    void schedule(std::uint64_t id, Timer& t, bool deferred);

    const Clock& clock_;
    std::unordered_map<std::uint64_t, Timer> timers_;
    std::priority_queue<Due, std::vector<Due>, std::greater<>> queue_;
    std::vector<Due> deferred_;  // scheduled during an update; join the queue after it
    std::uint64_t nextId_ = 1;
    std::uint64_t nextOrder_ = 0;
    bool updating_ = false;
    double originMs_ = 0;  // due time of the firing being delivered
};

}  // namespace qe
