#pragma once
// `bonusTable` of a machine's modes, typed: the bonus games' settings and the live state of the
// two wild features. The bonus games receive it as the `bonus` member of `gModes`.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/slot_rules/held_wilds.h"

namespace game::slot_rules {

struct BonusTable {
    // Bonus-game settings.
    std::vector<double> values;                     // highlow, valuexmultiplier, lasvegas
    std::vector<double> multipliers;                // valuexmultiplier
    std::optional<std::pair<int, int>> bustAmount;  // lasvegas: [min, max] busts

    // Live feature state of "sticking wilds" and "moving wilds".
    int spins = 0;         // granted spins still to play (moving wilds: the spin counter)
    int oddsForWilds = 0;  // moving wilds: the live rejection percentage of drawn wilds
    HeldWilds held;        // wildsRefByY / wildsRefByN
};

// What each bonus game needs from the table, as "field: what is wrong" for each broken need;
// empty when the game can run. `type` is the bonus mode's type; types that read nothing (and
// the wild features) need nothing.
[[nodiscard]] std::vector<std::pair<std::string, std::string>> bonusTableNeeds(const std::string& type,
                                                                               const BonusTable& table);

}  // namespace game::slot_rules
