/*
 * Checks the stake arithmetic and the card deal of the gamble on their own, with no app or screen.
 * A pick multiplies or wipes the stake, a mode change affects only the picks after it, and dealing
 * draws from a generator that the caller passes in.
 */
#include "game/bonusgames/gamble/gamble_rules.h"

#include <gtest/gtest.h>

#include <map>

namespace game::gamble {
namespace {

TEST(GambleRules, ModesMultipliersAndPicks) {
    GambleRules r("double", 100);
    EXPECT_EQ(r.multiplier(), 2);
    EXPECT_EQ(r.offeredMode(), "triple");
    // The win is priced in the mode of the moment: 100 x 2 = 200. After the switch the prize is
    // 200 x 3 = 600, so earlier wins stay as they were.
    r.pick(Outcome::Win);
    EXPECT_EQ(r.stake(), 200);
    r.switchMode();
    EXPECT_EQ(r.mode(), "triple");
    EXPECT_EQ(r.prize(), 600);
    r.pick(Outcome::Win);
    EXPECT_EQ(r.stake(), 600);
    EXPECT_EQ(r.picks(), 2);
    EXPECT_TRUE(r.canPickAgain());
    r.pick(Outcome::Loss);
    EXPECT_EQ(r.stake(), 0);
    EXPECT_EQ(r.openingStake(), 100);
    EXPECT_FALSE(r.canPickAgain());
    // A mode name the rules don't know falls back to "double".
    EXPECT_EQ(GambleRules("anything", 5).mode(), "double");
}

TEST(GambleRules, FivePicksAtMost) {
    GambleRules r("triple", 1);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(r.canPickAgain());
        r.pick(Outcome::Win);
    }
    // Five wins at three times the stake: 3 x 3 x 3 x 3 x 3 = 243.
    EXPECT_EQ(r.stake(), 243);
    EXPECT_FALSE(r.canPickAgain());
}

// Every order of the deal is equally likely: 6 for "double", 3 for "triple".
TEST(GambleRules, DealOrdersAreUniform) {
    // The fixed seed makes each run draw the same deals, so the 5% tolerance below can't fail by
    // chance.
    std::mt19937_64 rng(7);
    for (const auto& [mode, orders] : std::map<std::string, int>{{"double", 6}, {"triple", 3}}) {
        std::map<std::vector<Outcome>, int> seen;
        const int draws = 60000;
        for (int i = 0; i < draws; ++i) {
            const auto d = GambleRules(mode, 1).deal(rng);
            ASSERT_EQ(d.size(), mode == "double" ? 4u : 3u);
            EXPECT_EQ(std::count(d.begin(), d.end(), Outcome::Win), mode == "double" ? 2 : 1);
            ++seen[d];
        }
        ASSERT_EQ(static_cast<int>(seen.size()), orders) << mode;
        const double expected = static_cast<double>(draws) / orders;
        for (const auto& [order, count] : seen) EXPECT_NEAR(count, expected, expected * 0.05) << mode;
    }
}

}  // namespace
}  // namespace game::gamble
