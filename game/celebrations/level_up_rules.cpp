/*
 * Pure functions of their arguments that the level-up window uses to work out its pay, its text
 * and the target of its next-slot button.
 */
#include "game/celebrations/level_up_rules.h"

namespace game::specWin {

int socialLevelPay(int level) { return level < 15 ? 500 : level < 40 ? 1000 : 2000; }

std::string rewardLine(const std::string& advance, int levelUpTo, const std::vector<appinfo::WorldEntry>& worlds) {
    if (advance == "maxBetLevel") return "Max bet leveled";
    if (advance == "bonusReceiveAmount") return "Bonus chest upgraded";
    if (advance == "rubysWorth") return "Rubies worth leveled";
    if (advance == "las_vegas") return "Las Vegas Highrollers unlocked!";
    const std::string* last = nullptr;  // the last match of every world names the city
    for (const auto& world : worlds)
        for (const auto& city : world.levels)
            if (city.levelInfo.required == levelUpTo) last = &city.city;
    return last ? "Unlocked new slot " + *last + "!" : "";
}

std::optional<CityRef> nextSlotTarget(int levelUpTo, const std::vector<appinfo::WorldEntry>& worlds) {
    std::optional<CityRef> found;
    for (std::size_t w = 0; w < worlds.size(); ++w)
        for (std::size_t i = 0; i < worlds[w].levels.size(); ++i)
            if (worlds[w].levels[i].levelInfo.required == levelUpTo) {
                found = CityRef{w, i};
                // Leaves only the inner loop, so a later world can still replace the match. With
                // matches at level 2 of world 0 and level 3 of world 1 the result is {1, 3}.
                break;
            }
    return found;
}

}  // namespace game::specWin
