/*
 * Draws random targets and durations for a firefly's four tween legs; the second leg of each chain
 * builds on the target of the first, and starting them is left to the caller.
 */
#include "game/core/anim/firefly.h"

#include "engine/time/easing.h"

namespace game::animations {

FireflyLegs fireflyLegs(std::mt19937_64& rng, float x, float y) {
    auto whole = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto leg = [&] { return static_cast<double>(whole(3000, 5000)); };
    auto offset = [&] { return static_cast<float>(whole(-70, 70)); };
    FireflyLegs f;
    // Whole tenths, from 0.3 to 1.0.
    f.glowIn.alpha = static_cast<float>(whole(3, 10)) / 10;
    f.glowIn.x = x + offset();
    f.glowIn.durationMs = leg();
    f.glowOut.alpha = 0;
    // Measured from where glowIn ends: with x = 100 and offsets 70 and 50, the legs end at 170 and
    // 220.
    f.glowOut.x = *f.glowIn.x + offset();
    f.glowOut.durationMs = leg();
    f.driftA.y = y + offset();
    f.driftA.rotation = static_cast<float>(whole(-180, 180));
    f.driftA.durationMs = leg();
    f.driftB.y = *f.driftA.y + offset();
    f.driftB.rotation = static_cast<float>(whole(-180, 180));
    f.driftB.durationMs = leg();
    for (qe::TweenParams* p : {&f.glowIn, &f.glowOut, &f.driftA, &f.driftB}) p->easing = qe::easing::inOutQuad;
    return f;
}

}  // namespace game::animations
