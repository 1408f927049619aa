#pragma once
// Tweens of a display object's x, y, xScale, yScale, rotation and alpha on the virtual clock.
//
// Timing and curve are separate: elapsed time becomes t in [0, 1], then the easing shapes it.
// `to` animates from the values the object has when the tween begins (after its delay) to the
// given ones; `from` animates from the given values to the ones the object had when the tween
// was made. A tween started inside a completion begins at the moment the finished one ended, so
// chains keep the unused part of a step and do not drift. A tween whose object is destroyed ends
// silently (no completion). Starting and cancelling tweens inside completions is safe.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/time/clock.h"
#include "engine/time/easing.h"

namespace qe {

struct TweenHandle {
    std::uint64_t id = 0;  // 0 = none
    explicit operator bool() const { return id != 0; }
    bool operator==(const TweenHandle&) const = default;
};

struct TweenParams {
    std::optional<float> x, y, xScale, yScale, rotation, alpha;
    double delayMs = 0;
    double durationMs = 500;
    easing::Fn easing = easing::linear;
    std::function<void(DisplayObject*)> onComplete;
};

class TweenSystem {
public:
    explicit TweenSystem(const Clock& clock) : clock_(clock) {}

    TweenHandle to(Handle<DisplayObject> object, TweenParams params);
    TweenHandle from(Handle<DisplayObject> object, TweenParams params);
    // Stops a tween where it is; its completion never runs. False when it had already ended.
    bool cancel(TweenHandle handle);
    void cancelAll();
    [[nodiscard]] bool isActive(TweenHandle handle) const;
    [[nodiscard]] std::size_t size() const;

    void update(double nowMs);

private:
    static constexpr int kProps = 6;
    struct Tween {
        std::uint64_t id = 0;
        Handle<DisplayObject> object;
        double startMs = 0;  // when it begins moving (after the delay)
        double durationMs = 0;
        easing::Fn ease = easing::linear;
        std::uint8_t mask = 0;  // which of the six properties it drives
        bool begun = false;
        bool isFrom = false;
        bool dead = false;
        int depth = 0;  // how many completions in one update led to it
        float begin[kProps] = {};
        float end[kProps] = {};
        std::function<void(DisplayObject*)> onComplete;
    };

    TweenHandle start(Handle<DisplayObject> object, TweenParams&& params, bool isFrom);
    Tween* find(std::uint64_t id);
    [[nodiscard]] const Tween* find(std::uint64_t id) const;
    static void apply(const Tween& t, DisplayObject& o, double eased);
    void compact();
    void advance(Tween& t, double nowMs);

    const Clock& clock_;
    std::vector<Tween> tweens_;  // ordered by id
    std::uint64_t nextId_ = 1;
    std::size_t live_ = 0;
    struct Finish {
        double endMs;
        std::uint64_t id;
    };
    std::vector<Finish> finishing_;
    bool updating_ = false;
    double originMs_ = 0;  // end time of the tween whose completion runs
    int originDepth_ = 0;
};

}  // namespace qe
