#include "game/core/levels/options.h"

#include <gtest/gtest.h>

#include "game/core/context/context.h"

namespace game::options {
namespace {

TEST(Bets, LadderEndsAndClamp) {
    EXPECT_EQ(betSteps, 22);
    EXPECT_EQ(betAt(1), 10);
    EXPECT_EQ(betAt(9), 2500);
    EXPECT_EQ(betAt(22), 100000);
    EXPECT_EQ(betAt(0), 10);
    EXPECT_EQ(betAt(99), 100000);
}

TEST(Levels, TableEntriesAndAdvance) {
    const LevelEntry* one = levelEntry(1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->maxBetLevel.value_or(0), 3);
    EXPECT_EQ(one->rubysWorth.value_or(0), 7);
    EXPECT_EQ(one->bonusReceiveAmount.value_or(0), 400);
    struct Case { int level; const char* advance; };
    for (Case c : {Case{2, ""}, Case{3, "bonusReceiveAmount"}, Case{4, "maxBetLevel"},
                   Case{9, "rubysWorth"}, Case{12, "las_vegas"}, Case{99, "maxBetLevel"},
                   Case{121, "rubysWorth"}, Case{122, ""}, Case{500, ""}})
        EXPECT_EQ(advanceOf(c.level), c.advance) << "level " << c.level;
    EXPECT_FALSE(levelEntry(12)->maxBetLevel.has_value());
    // Every listed level above 1 changes exactly one field.
    for (auto& [lvl, e] : levels()) {
        if (lvl == 1) continue;
        int n = e.maxBetLevel.has_value() + e.rubysWorth.has_value() + e.bonusReceiveAmount.has_value() + e.las_vegas;
        EXPECT_EQ(n, 1) << "level " << lvl;
    }
    EXPECT_EQ(levelEntry(99)->maxBetLevel.value_or(0), 22);
    EXPECT_EQ(levelEntry(104)->bonusReceiveAmount.value_or(0), 3600);
}

TEST(NextLevelUpdate, WorkedExample) {
    auto update = makeUpdate({10, 20, 30});
    EXPECT_EQ(update(0), 0);
    EXPECT_EQ(update(1), 200);
    EXPECT_EQ(update(2), 600);
    EXPECT_EQ(update(3), 1200);
    EXPECT_EQ(update(4), 2300);
    EXPECT_EQ(update(5), 4000);
    // The extrapolated requirement of level 4 is recomputed for L = 5.
    EXPECT_EQ(update(5) - update(4), 1700);
    EXPECT_EQ(update(-3), 0);
}

TEST(NextLevelUpdate, UnreachableMarkAndEmptyList) {
    auto capped = makeUpdate({10, 20, 1e51});
    EXPECT_EQ(capped(1), 200);
    EXPECT_EQ(capped(2), 600);
    EXPECT_GT(capped(3), 1e40);  // level 3 can never be completed
    EXPECT_GT(capped(4), 1e40);
    // An entry marked in the middle uses the extrapolation of the last entry.
    auto middle = makeUpdate({10, 1e51, 30});
    // With L = 2 that extrapolation is 30 + (2 - 3) x 10 = 20: 200 + floor(7*3*20*0.01)*100.
    EXPECT_EQ(middle(2), 600);
    // Empty list: every level counts 10 x the level whose threshold is computed.
    auto empty = makeUpdate({});
    EXPECT_EQ(empty(0), 0);
    EXPECT_EQ(empty(1), 200);       // floor(7*3*10*0.01)*100
    EXPECT_EQ(empty(2), 2 * 400);   // r = 20 for both terms
    EXPECT_EQ(empty(3), 3 * 600);
}

TEST(NextLevelUpdate, BuildSetsThresholds) {
    NextLevel next;
    buildNextLevel(next, {10, 20, 30}, 4);
    ASSERT_TRUE(next.update);
    EXPECT_EQ(next.nextRubies, 2300);
    EXPECT_EQ(next.prevRubies, 1200);
    buildNextLevel(next, {10, 20, 30}, 1);
    EXPECT_EQ(next.nextRubies, 200);
    EXPECT_EQ(next.prevRubies, 0);
}

}  // namespace
}  // namespace game::options
