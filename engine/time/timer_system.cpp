/*
 * Fires listeners at their due times from a priority queue, while the timers themselves live in a
 * map keyed by id. Queue entries are never searched for: cancelling or pausing leaves the old
 * entry behind, and update drops it when its id is gone or its generation is outdated. Whatever
 * listeners schedule during an update waits in deferred_ until the loop ends.
 */
#include "engine/time/timer_system.h"

#include <algorithm>
#include <memory>

namespace qe {

TimerHandle TimerSystem::performWithDelay(double delayMs, Listener listener, int iterations) {
    const std::uint64_t id = nextId_++;
    Timer t;
    t.delayMs = delayMs > 0 ? delayMs : 0;
    t.iterations = iterations > 0 ? iterations : 0;
    // Inside a listener now() is the due time being delivered: a 50 ms timer started by a firing
    // due at 100 is due at 150, even if the update runs at 130.
    t.dueMs = now() + t.delayMs;
    t.listener = std::make_shared<Listener>(std::move(listener));
    auto& stored = timers_.emplace(id, std::move(t)).first->second;
    schedule(id, stored, updating_);
    return TimerHandle{id};
}

void TimerSystem::schedule(std::uint64_t id, Timer& t, bool deferred) {
    ++t.generation;
    Due d{t.dueMs, nextOrder_++, id, t.generation};
    if (deferred)
        deferred_.push_back(d);
    else
        queue_.push(d);
}

bool TimerSystem::cancel(TimerHandle handle) { return timers_.erase(handle.id) != 0; }

void TimerSystem::cancelAll() {
    timers_.clear();
    queue_ = {};
    deferred_.clear();
}

bool TimerSystem::pause(TimerHandle handle) {
    auto it = timers_.find(handle.id);
    if (it == timers_.end() || it->second.paused) return false;
    Timer& t = it->second;
    t.paused = true;
    // A timer due at 100 and paused at 70 keeps 30 ms; resumed at 200 it is due at 230.
    t.remainingMs = std::max(0.0, t.dueMs - clock_.nowMs());
    ++t.generation;  // drops its queue entry
    return true;
}

bool TimerSystem::resume(TimerHandle handle) {
    auto it = timers_.find(handle.id);
    if (it == timers_.end() || !it->second.paused) return false;
    Timer& t = it->second;
    t.paused = false;
    t.dueMs = clock_.nowMs() + t.remainingMs;
    schedule(handle.id, t, updating_);
    return true;
}

void TimerSystem::update(double nowMs) {
    if (updating_) return;  // no re-entry from a listener
    updating_ = true;
    // Repeats rejoin the queue at once, so a 100 ms timer started at 0 fires for 100, 200 and 300
    // in update(350).
    while (!queue_.empty() && queue_.top().dueMs <= nowMs) {
        const Due d = queue_.top();
        queue_.pop();
        auto it = timers_.find(d.id);
        if (it == timers_.end() || it->second.generation != d.generation) continue;
        Timer& t = it->second;
        ++t.count;
        const TimerEvent event{TimerHandle{d.id}, t.count, d.dueMs};
        // The listener may cancel this or other timers (erasing map entries), so keep it alive
        // through the call and finish the bookkeeping before calling.
        auto listener = t.listener;
        if (t.iterations != 0 && t.count >= t.iterations) {
            // Erased before its last call, so the listener already sees it as inactive.
            timers_.erase(it);
        } else {
            t.dueMs = d.dueMs + t.delayMs;
            // A zero-delay repeating timer fires once per update, not endlessly in one.
            schedule(d.id, t, t.delayMs <= 0);
        }
        originMs_ = d.dueMs;
        if (*listener) (*listener)(event);
    }
    for (const Due& d : deferred_) queue_.push(d);
    deferred_.clear();
    updating_ = false;
}

}  // namespace qe
