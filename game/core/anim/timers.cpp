/*
 * Wraps the engine's timers and keeps their handles in record_ under a running id. A timer leaves
 * the record on its last firing, on cancel or on cancelAll; one that repeats without end stays
 * until cancelled.
 */
#include "game/core/anim/timers.h"

namespace game::timers {

TimerHandle Timers::performWithDelay(double delayMs, std::function<void(const qe::TimerEvent&)> listener,
                                     int iterations) {
    const int id = record_->nextId++;
    const int last = iterations > 0 ? iterations : 0;
    // Weak, so that a callback outliving this object finds no record and skips the removal.
    std::weak_ptr<Record> weak = record_;
    qe::TimerHandle h = engine_.performWithDelay(
        delayMs,
        [id, last, weak, listener = std::move(listener)](const qe::TimerEvent& e) {
            if (last != 0 && e.count >= last) {
                if (auto record = weak.lock()) {
                    auto it = record->timers.find(id);
                    // Ids restart at 1 after cancelAll, so a late callback of an old timer 1 must
                    // not drop a new timer 1; comparing engine handles tells them apart.
                    if (it != record->timers.end() && it->second == e.source) record->timers.erase(it);
                }
            }
            if (listener) listener(e);
        },
        last);
    record_->timers[id] = h;
    return {id, h};
}

void Timers::cancel(const TimerHandle& handle) {
    if (!handle) return;
    engine_.cancel(handle.engine);
    auto it = record_->timers.find(handle.id);
    if (it != record_->timers.end() && it->second == handle.engine) record_->timers.erase(it);
}

void Timers::cancelAll() {
    for (const auto& [id, h] : record_->timers) engine_.cancel(h);
    record_->timers.clear();
    record_->nextId = 1;
}

bool Timers::isRecorded(const TimerHandle& handle) const {
    auto it = record_->timers.find(handle.id);
    return it != record_->timers.end() && it->second == handle.engine;
}

int Timers::recordedCount() const { return static_cast<int>(record_->timers.size()); }

}  // namespace game::timers
