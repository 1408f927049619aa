#pragma once
// `animations`: endless pulses of winning symbols. Each object has at most one running pulse
// (its `transition`); starting another replaces it.
#include <map>

#include "engine/display/display_object.h"
#include "game/core/anim/transitions.h"

namespace game::animations {

class Animations {
public:
    explicit Animations(transitions::Transitions& tweens) : tweens_(tweens) {}
    Animations(const Animations&) = delete;
    Animations& operator=(const Animations&) = delete;

    // Scales to `scale` and back to 1, each half over `durationMs` (in-out quadratic), forever.
    qe::DisplayObject* zoomInOut(qe::DisplayObject* object, float scale, double durationMs);
    // The same, but the first half flips: xScale -scale, yScale scale.
    qe::DisplayObject* spinImage(qe::DisplayObject* object, float scale, double durationMs);
    // The object's running pulse tween (nothing when none).
    [[nodiscard]] transitions::TransitionRef transition(const qe::DisplayObject* object) const;

private:
    struct Pulse {
        qe::Handle<qe::DisplayObject> object;
        transitions::TransitionRef tween;
    };
    qe::DisplayObject* start(qe::DisplayObject* object, float outX, float outY, double durationMs);
    void pulse(qe::DisplayObject* object, float outX, float outY, double durationMs);

    transitions::Transitions& tweens_;
    std::map<const qe::DisplayObject*, Pulse> pulses_;
};

}  // namespace game::animations
