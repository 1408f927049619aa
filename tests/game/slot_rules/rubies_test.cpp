#include "game/slot_rules/rubies.h"

#include <gtest/gtest.h>

namespace game::slot_rules {
namespace {

TEST(Rubies, EarningsAndFlights) {
    // At bet level 4 every spin earns 8 rubies, shown as 4 flying rubies.
    EXPECT_EQ(spinRubies(4), 8);
    EXPECT_EQ(rubyFlightPictures(spinRubies(4)), 4);
    // A ruby symbol at bet level 3 with rubysWorth 7 earns 21, shown as 6 rubies.
    EXPECT_EQ(rubySymbolRubies(7, 3), 21);
    EXPECT_EQ(rubyFlightPictures(21), 6);
    EXPECT_EQ(rubyFlightPictures(2), 2);
    // Any credit has a first ruby to carry it; nothing flies for nothing.
    EXPECT_EQ(rubyFlightPictures(0.4), 1);
    EXPECT_EQ(rubyFlightPictures(0), 0);
    struct Step {
        int pictures;
        std::pair<int, int> range;
    };
    for (const Step& s : {Step{1, {30, 60}}, Step{3, {30, 60}}, Step{4, {8, 14}}, Step{9, {8, 14}},
                          Step{10, {3, 7}}, Step{19, {3, 7}}, Step{20, {1, 3}}, Step{200, {1, 3}}})
        EXPECT_EQ(rubyStartStepMs(s.pictures), s.range) << s.pictures;
}

TEST(Rubies, LevelBarShare) {
    EXPECT_DOUBLE_EQ(levelBarFraction(1499, 1000, 2000), 500.0 / 1001.0);
    EXPECT_DOUBLE_EQ(levelBarFraction(999, 1000, 2000), kLevelBarMinScale);
    EXPECT_DOUBLE_EQ(levelBarFraction(0, 0, 200), 1.0 / 201.0);
    EXPECT_DOUBLE_EQ(levelBarFraction(5000, 1000, 2000), 1);
    EXPECT_DOUBLE_EQ(levelBarFraction(1, 5, 5), kLevelBarMinScale);
}

// The threshold example of the level table with the list 10, 20, 30.
double update(int level) {
    static const double totals[] = {0, 200, 600, 1200, 2300, 4000, 6000};
    return level >= 0 && level < 7 ? totals[level] : 1e9;
}

std::vector<LevelReward> rewards(int level) {
    if (level == 3) return {{"bonusReceiveAmount", 600}};
    if (level == 4) return {{"maxBetLevel", 4}};
    if (level == 5) return {{"maxBetLevel", 5}, {"rubysWorth", 10}};  // two keys: table order
    if (level == 12) return {{"las_vegas", std::nullopt}};
    return {};
}

TEST(Rubies, CheckLevelUpRaisesOneLevelPerCall) {
    LevelProgress p{1, 150, 0, 200};
    EXPECT_FALSE(checkLevelUp(p, update, rewards));
    EXPECT_EQ(p.level, 1);

    // Two thresholds crossed by one credit: two calls, one level each.
    p.rubys = 700;
    auto first = checkLevelUp(p, update, rewards);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->level, 2);
    EXPECT_EQ(first->advance, "");  // a level without a reward
    EXPECT_EQ(p.prevRubies, 200);
    EXPECT_EQ(p.nextRubies, 600);
    auto second = checkLevelUp(p, update, rewards);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->level, 3);
    EXPECT_EQ(second->advance, "bonusReceiveAmount");
    EXPECT_EQ(second->rewards.front().value, 600);
    EXPECT_FALSE(checkLevelUp(p, update, rewards));
    EXPECT_EQ(p.level, 3);
    EXPECT_EQ(p.prevRubies, 600);
    EXPECT_EQ(p.nextRubies, 1200);

    // Exactly on the threshold counts as reached.
    LevelProgress q{3, 1200, 600, 1200};
    const auto ups = levelUpsFrom(q, update, rewards);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(ups[0].level, 4);
    EXPECT_EQ(ups[0].advance, "maxBetLevel");

    // Rewards in table order; the last key is the advance.
    LevelProgress r{4, 2300, 1200, 2300};
    const auto five = levelUpsFrom(r, update, rewards);
    ASSERT_EQ(five.size(), 1u);
    ASSERT_EQ(five[0].rewards.size(), 2u);
    EXPECT_EQ(five[0].rewards[0].key, "maxBetLevel");
    EXPECT_EQ(five[0].advance, "rubysWorth");

    // "las_vegas" is named without a value.
    LevelProgress v{11, 10, 0, 10};
    const auto twelve = levelUpsFrom(v, [](int) { return 1e9; }, rewards);
    ASSERT_EQ(twelve.size(), 1u);
    EXPECT_EQ(twelve[0].advance, "las_vegas");
    EXPECT_FALSE(twelve[0].rewards[0].value);

    // A threshold function that never grows can't keep the credit looping for ever.
    LevelProgress stuck{1, 10, 0, 0};
    EXPECT_LE(levelUpsFrom(stuck, [](int) { return 0.0; }, rewards).size(), 10000u);
}

}  // namespace
}  // namespace game::slot_rules
