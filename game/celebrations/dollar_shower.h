#pragma once
// The dollar shower of the win shows: 80 to 110 dollar notes that fall from above the screen to
// y = 420 at constant speed, turning as they go, and are removed on arrival.
#include <random>
#include <vector>

#include "engine/display/group.h"

namespace game::transitions {
class Transitions;
}

namespace game::specWin {

struct DollarDrop {
    float side = 0;      // points, a square
    float x = 0;         // centre
    float y = 0;         // centre, above the screen (negative)
    float rotation = 0;  // degrees at the start
    float endRotation = 0;
    double durationMs = 0;
};

inline constexpr float kDollarEndY = 420;

// The drops of one shower, drawn from `rng`; `px` is the horizontal bleed.
[[nodiscard]] std::vector<DollarDrop> planDollarShower(std::mt19937_64& rng, float px);

// Puts the drops into `layer` and starts their falls (tracked tweens). Returns how many.
int startDollarShower(transitions::Transitions& transitions, qe::Group& layer, const std::vector<DollarDrop>& drops);

}  // namespace game::specWin
