/*
 * Makes a shower in two steps: planDollarShower() takes all the random draws and returns plain
 * drops, and startDollarShower() turns each drop into a picture with a tween. The plan touches no
 * display object, so it can be drawn and inspected on its own.
 */
#include "game/celebrations/dollar_shower.h"

#include <cmath>

#include "engine/display/factory.h"
#include "game/core/anim/transitions.h"

namespace game::specWin {
namespace {

int randomInt(std::mt19937_64& rng, long lo, long hi) {
    if (hi < lo) hi = lo;
    return static_cast<int>(std::uniform_int_distribution<long>(lo, hi)(rng));
}

}  // namespace

std::vector<DollarDrop> planDollarShower(std::mt19937_64& rng, float px) {
    const int count = randomInt(rng, 80, 110);
    std::vector<DollarDrop> drops;
    drops.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        DollarDrop d;
        d.side = static_cast<float>(randomInt(rng, 45, 65));
        // For px = 0 and a side of 50 the range is 5 to 425.
        d.x = static_cast<float>(randomInt(rng, std::lround(5 - px), std::lround(475 - d.side + 2 * px)));
        d.y = -static_cast<float>(randomInt(rng, 15, 1000));
        d.rotation = static_cast<float>(randomInt(rng, 0, 360));
        d.endRotation = static_cast<float>(randomInt(rng, 400, 720));
        // Higher notes fall longer, so every note keeps roughly the same speed range.
        const double lift = 1.4 * -d.y;
        // A note starting at y = -500 has a lift of 700, so it takes 1700 to 2200 ms for its 920
        // points.
        d.durationMs = randomInt(rng, std::lround(1000 + lift), std::lround(1500 + lift));
        drops.push_back(d);
    }
    return drops;
}

int startDollarShower(transitions::Transitions& transitions, qe::Group& layer, const std::vector<DollarDrop>& drops) {
    for (const DollarDrop& d : drops) {
        qe::Image* note = qe::newImage(layer, "dollar.png", d.side, d.side);
        note->x = d.x;
        note->y = d.y;
        note->rotation = d.rotation;
        qe::TweenParams p;
        p.y = kDollarEndY;
        p.rotation = d.endRotation;
        p.durationMs = d.durationMs;
        p.easing = qe::easing::linear;
        p.onComplete = [](qe::DisplayObject* o) {
            if (o) o->removeSelf();
        };
        transitions.to(note, std::move(p));
    }
    return static_cast<int>(drops.size());
}

}  // namespace game::specWin
