#pragma once
// `animations`: endless pulses of winning symbols. Each object has at most one running pulse
// (its `transition`); starting another replaces it.
#include "engine/display/display_object.h"
#include "game/core/anim/transitions.h"

namespace game::animations {

// Scales to `scale` and back to 1, each half over `durationMs` (in-out quadratic), forever.
qe::DisplayObject* zoomInOut(qe::DisplayObject* object, float scale, double durationMs);
// The same, but the first half flips: xScale -scale, yScale scale.
qe::DisplayObject* spinImage(qe::DisplayObject* object, float scale, double durationMs);
// The object's running pulse tween (nothing when none).
[[nodiscard]] transitions::TransitionRef transition(const qe::DisplayObject* object);

}  // namespace game::animations
