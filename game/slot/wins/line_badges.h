#pragma once
// The number badges beside the reels (drawn into the machine's "numbers.png") light up in the
// colour of their payline while that payline's win group shows.
#include <string>

#include "engine/display/group.h"
#include "engine/render/color.h"
#include "game/slot_rules/slot_definition.h"

namespace game::slot {

struct BadgePlace {
    float x = 0, y = 0;  // centre, in screen points
};

// Where "numbers.png" has the badge of payline `index` (0-based) of `count`: the first half
// (rounded up) down the left side of the reel window and the rest down the right side, 20 points
// beside the window, spread evenly from 10 points below its top to 10 points above its bottom.
// The content builder draws them by the same rule.
[[nodiscard]] BadgePlace badgePlace(const slot_rules::MachineOptions& o, int index, int count);

// The most vivid opaque colour of a payline picture (an asset path); white when it can't be read.
[[nodiscard]] qe::Color lineColour(const std::string& picture);

// A lit badge in `parent`: a disc of `colour` with a light rim and the payline's number on it.
qe::Group* newLitBadge(qe::Group& parent, BadgePlace at, int number, qe::Color colour, int contentScale);

}  // namespace game::slot
