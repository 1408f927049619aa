#include "game/core/anim/timers.h"

#include <map>

#include "game/core/app_access.h"

namespace game::timers {
namespace {

struct Record {
    std::map<int, qe::TimerHandle> timers;
    int nextId = 1;
};
Record& record() {
    static Record r;
    return r;
}

}  // namespace

TimerHandle performWithDelay(double delayMs, std::function<void(const qe::TimerEvent&)> listener, int iterations) {
    qe::TimerSystem* engine = app().timers;
    if (!engine) return {};
    const int id = record().nextId++;
    const int last = iterations > 0 ? iterations : 0;
    qe::TimerHandle h = engine->performWithDelay(
        delayMs,
        [id, last, listener = std::move(listener)](const qe::TimerEvent& e) {
            if (last != 0 && e.count >= last) {
                auto it = record().timers.find(id);
                if (it != record().timers.end() && it->second == e.source) record().timers.erase(it);
            }
            if (listener) listener(e);
        },
        last);
    record().timers[id] = h;
    return {id, h};
}

void cancel(const TimerHandle& handle) {
    if (!handle) return;
    if (app().timers) app().timers->cancel(handle.engine);
    auto it = record().timers.find(handle.id);
    if (it != record().timers.end() && it->second == handle.engine) record().timers.erase(it);
}

void cancelAll() {
    if (app().timers)
        for (const auto& [id, h] : record().timers) app().timers->cancel(h);
    record().timers.clear();
    record().nextId = 1;
}

bool isRecorded(const TimerHandle& handle) {
    auto it = record().timers.find(handle.id);
    return it != record().timers.end() && it->second == handle.engine;
}

int recordedCount() { return static_cast<int>(record().timers.size()); }

}  // namespace game::timers
