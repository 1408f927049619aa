#pragma once
// The flight of one drifting firefly (the lobby's map, the prize wheel): two chains of two legs
// each, run at once. It glows up and fades out while it drifts sideways, and turns while it
// drifts up and down; every leg takes 3 to 5 s and moves at most 70 points.
#include <random>

#include "engine/time/tween_system.h"

namespace game::animations {

struct FireflyLegs {
    qe::TweenParams glowIn, glowOut;  // the first chain: alpha and x
    qe::TweenParams driftA, driftB;   // the second chain: y and rotation
};

// The legs for a firefly starting at (x, y), drawn from `rng` in a fixed order.
[[nodiscard]] FireflyLegs fireflyLegs(std::mt19937_64& rng, float x, float y);

}  // namespace game::animations
