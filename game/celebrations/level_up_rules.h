#pragma once
// The level-up window's pure rules: the social level pay, the reward line and the city the
// next-slot button leads to.
#include <optional>
#include <string>
#include <vector>

#include "game/core/appinfo/app_info.h"

namespace game::specWin {

// Coins every level pays while the social network is on: 500 below level 15, 1000 below 40,
// 2000 from 40 on.
[[nodiscard]] int socialLevelPay(int level);

// The line of the level-up window for the level table's `advance` key at level `levelUpTo`.
[[nodiscard]] std::string rewardLine(const std::string& advance, int levelUpTo,
                                     const std::vector<appinfo::WorldEntry>& worlds);

// The city the next-slot button leads to: worlds in order, the first match within a world, a
// later world's match replacing an earlier one. Indices from 0.
struct CityRef {
    std::size_t world = 0;
    std::size_t level = 0;
    bool operator==(const CityRef&) const = default;
};
[[nodiscard]] std::optional<CityRef> nextSlotTarget(int levelUpTo, const std::vector<appinfo::WorldEntry>& worlds);

}  // namespace game::specWin
