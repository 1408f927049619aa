/*
 * Builds a shake as 85 short tweens, scheduled at once with growing delays, and records them with
 * the object's start position under its address. stop uses that record to cancel the tweens and
 * restore the position; the last tween's completion drops it when the shake runs out.
 */
#include "game/core/anim/shake.h"

namespace game::creator {
namespace {

constexpr int kCycles = 17;
constexpr double kCycleMs = 150;
constexpr double kStepMs = 30;

}  // namespace

// Forgets shakes whose object is gone (its address may be reused).
void Shakes::prune() {
    std::erase_if(shaking_, [](const auto& kv) { return !kv.second.object.valid(); });
}

bool Shakes::isShaking(const qe::DisplayObject* object) {
    prune();
    return shaking_.count(object) != 0;
}

void Shakes::stop(qe::DisplayObject* object) {
    if (!object) return;
    prune();
    if (auto it = shaking_.find(object); it != shaking_.end()) {
        for (auto& t : it->second.tweens) tweens_.cancel(t);
        object->x = it->second.x0;
        object->y = it->second.y0;
        shaking_.erase(it);
    }
}

void Shakes::shake(qe::DisplayObject* object, std::function<void()> onComplete) {
    if (!object) return;
    // Must come before x and y are read, or a position in mid-shake would become the new rest
    // position.
    stop(object);
    Shaking s;
    s.object = object->handle();
    s.x0 = object->x;
    s.y0 = object->y;
    const float x0 = s.x0, y0 = s.y0;
    const float amplitude = reducedMotion_ ? 0 : 1;
    const float dx[5] = {2 * amplitude, 2 * amplitude, -2 * amplitude, 2 * amplitude, 0};
    const float dy[5] = {2 * amplitude, -2 * amplitude, 2 * amplitude, 3 * amplitude, 0};
    for (int i = 1; i <= kCycles; ++i) {
        for (int k = 0; k < 5; ++k) {
            qe::TweenParams p;
            p.x = x0 + dx[k];
            p.y = y0 + dy[k];
            // The last move, i = 17 and k = 4, waits 150 * 16 + 30 * 4 = 2520 ms and ends at 2550
            // ms.
            p.delayMs = kCycleMs * (i - 1) + kStepMs * k;
            p.durationMs = kStepMs;
            if (i == kCycles && k == 4) {
                p.onComplete = [this, done = std::move(onComplete)](qe::DisplayObject* o) {
                    // Erased before done runs, so done sees isShaking false and may shake the
                    // object again.
                    shaking_.erase(o);
                    if (done) done();
                };
            }
            s.tweens.push_back(tweens_.to(object, std::move(p)));
        }
    }
    shaking_[object] = std::move(s);
}

}  // namespace game::creator
