/*
 * Checks the lookups behind the level-up window by tables of level and expected result. The city
 * and world helpers build a small list of worlds, which rewardLine and nextSlotTarget both search.
 * They can settle on different cities when several open at the same level, so both are tried on
 * the same data.
 */
#include "game/celebrations/level_up_rules.h"

#include <gtest/gtest.h>

namespace game::specWin {
namespace {

appinfo::LevelEntry city(const std::string& name, int required, bool activated = true) {
    appinfo::LevelEntry e;
    e.city = name;
    e.slot_path = "worlds/W/slots/" + name + "/";
    e.levelInfo.required = required;
    e.activated = activated;
    return e;
}

appinfo::WorldEntry world(const std::string& name, std::vector<appinfo::LevelEntry> levels) {
    appinfo::WorldEntry w;
    w.world = name;
    w.levels = std::move(levels);
    return w;
}

TEST(LevelUpRules, SocialLevelPay) {
    // The levels sit on both sides of each step, 14 and 15, then 39 and 40, so a boundary moved by
    // one level fails.
    const struct {
        int level, pay;
    } cases[] = {{1, 500}, {14, 500}, {15, 1000}, {39, 1000}, {40, 2000}, {120, 2000}};
    for (const auto& c : cases) EXPECT_EQ(socialLevelPay(c.level), c.pay) << c.level;
}

TEST(LevelUpRules, RewardLineAndNextSlot) {
    const std::vector<appinfo::WorldEntry> worlds = {
        world("Europe", {city("Paris", 1), city("London", 6), city("Rome", 12)}),
        world("America", {city("New York", 17), city("Chicago", 22), city("Miami", 22)}),
        world("Asia", {city("Tokyo", 22)}),
    };
    const struct {
        const char* advance;
        int level;
        const char* line;
    } cases[] = {
        {"maxBetLevel", 6, "Max bet leveled"},
        {"bonusReceiveAmount", 3, "Bonus chest upgraded"},
        {"rubysWorth", 4, "Rubies worth leveled"},
        {"las_vegas", 12, "Las Vegas Highrollers unlocked!"},  // even though Rome opens at 12
        {"", 17, "Unlocked new slot New York!"},
        {"", 22, "Unlocked new slot Tokyo!"},  // the last match names the city
        {"", 9, ""},
        {"somethingElse", 9, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(rewardLine(c.advance, c.level, worlds), c.line) << c.advance << c.level;

    // CityRef holds the world's index, then the city's, both from 0: Rome is third in Europe, so
    // {0, 2}.
    EXPECT_EQ(nextSlotTarget(12, worlds), (CityRef{0, 2})) << "level 12 still offers Rome";
    EXPECT_EQ(nextSlotTarget(17, worlds), (CityRef{1, 0}));
    // The first match of the last world that has one: Tokyo, not Chicago or Miami.
    EXPECT_EQ(nextSlotTarget(22, worlds), (CityRef{2, 0}));
    // A city matches only at its exact level: Paris at 1 and London at 6 don't count for 9.
    EXPECT_FALSE(nextSlotTarget(9, worlds));
    EXPECT_EQ(nextSlotTarget(22, {worlds[0], worlds[1]}), (CityRef{1, 1})) << "first match within a world";
}

}  // namespace
}  // namespace game::specWin
