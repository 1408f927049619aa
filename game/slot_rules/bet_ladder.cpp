/*
 * Turns bet levels into coins and moves a level within a machine's range, using pure functions
 * over the kBets table.
 */
#include "game/slot_rules/bet_ladder.h"

#include <algorithm>

namespace game::slot_rules {

double betForLevel(int level) {
    return kBets[static_cast<size_t>(std::clamp(level, 1, kBetLevels) - 1)];
}

int betCap(const BetRange& range, int playerMaxBetLevel, bool highRoller) {
    const int cap = highRoller ? range.max_betLevel : std::min(range.max_betLevel, playerMaxBetLevel);
    return std::max(cap, range.min_betLevel);
}

int increaseBetLevel(int level, const BetRange& range, int cap) {
    const int next = level + 1;
    // With a range from 3 and a cap of 8, level 8 steps to 3.
    return next > cap ? range.min_betLevel : next;
}

int decreaseBetLevel(int level, const BetRange& range, int cap) {
    const int next = level - 1;
    return next < range.min_betLevel ? cap : next;
}

std::optional<int> affordableBetLevel(double coins, int level, const BetRange& range,
                                      int playerMaxBetLevel) {
    if (coins >= betForLevel(level)) return level;
    // A player's top at or below the machine's lowest level is ignored: for a range of 5 to 22 and
    // a top of 3, the search starts at 22.
    const int top = playerMaxBetLevel > range.min_betLevel
                        ? std::min(range.max_betLevel, playerMaxBetLevel)
                        : range.max_betLevel;
    for (int l = std::min(top, kBetLevels); l >= std::max(range.min_betLevel, 1); --l) {
        if (coins >= betForLevel(l)) return l;
    }
    return std::nullopt;
}

}  // namespace game::slot_rules
