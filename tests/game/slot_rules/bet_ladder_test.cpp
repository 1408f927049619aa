#include "game/slot_rules/bet_ladder.h"

#include <gtest/gtest.h>

namespace game::slot_rules {
namespace {

TEST(BetLadder, StepsAndTheirCoins) {
    EXPECT_EQ(betForLevel(1), 10);
    EXPECT_EQ(betForLevel(3), 50);
    EXPECT_EQ(betForLevel(12), 10000);
    EXPECT_EQ(betForLevel(22), 100000);
    EXPECT_EQ(betForLevel(0), 10);  // clamped, never read outside the ladder
    EXPECT_EQ(betForLevel(99), 100000);
    for (int l = 2; l <= kBetLevels; ++l) EXPECT_GT(betForLevel(l), betForLevel(l - 1));
}

TEST(BetLadder, CapOfTheBetButtons) {
    const BetRange range{.min_betLevel = 2, .max_betLevel = 10};
    EXPECT_EQ(betCap(range, 5, false), 5);    // the player's cap
    EXPECT_EQ(betCap(range, 15, false), 10);  // the machine's top
    EXPECT_EQ(betCap(range, 5, true), 10);    // the high-roller machine ignores the player's cap
    EXPECT_EQ(betCap({.min_betLevel = 6, .max_betLevel = 10}, 3, false), 6);  // never below the range
}

TEST(BetLadder, ButtonsWrapRound) {
    const BetRange range{.min_betLevel = 2, .max_betLevel = 10};
    const int cap = 5;
    EXPECT_EQ(increaseBetLevel(4, range, cap), 5);
    EXPECT_EQ(increaseBetLevel(5, range, cap), 2);  // at the cap, up goes to the lowest level
    EXPECT_EQ(decreaseBetLevel(3, range, cap), 2);
    EXPECT_EQ(decreaseBetLevel(2, range, cap), 5);  // at the lowest level, down goes to the cap
    // A one-level range stays put.
    EXPECT_EQ(increaseBetLevel(4, {.min_betLevel = 4, .max_betLevel = 4}, 4), 4);
    EXPECT_EQ(decreaseBetLevel(4, {.min_betLevel = 4, .max_betLevel = 4}, 4), 4);
}

TEST(BetLadder, AutomaticDropWhenCoinsRunShort) {
    struct Case {
        const char* name;
        double coins;
        int level;
        BetRange range;
        int playerCap;
        std::optional<int> expected;
    };
    const Case cases[] = {
        {"affordable stays", 50, 3, {1, 22}, 3, 3},
        {"15 coins at level 3 drop to 1", 15, 3, {1, 22}, 3, 1},
        {"highest affordable level", 600, 8, {1, 22}, 10, 6},
        {"nothing affordable", 9, 3, {1, 22}, 3, std::nullopt},
        {"never below the machine's lowest", 200, 6, {5, 22}, 10, std::nullopt},
        {"player cap at the machine's lowest", 300, 6, {5, 22}, 5, 5},
        {"no coins", 0, 1, {1, 22}, 3, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(affordableBetLevel(c.coins, c.level, c.range, c.playerCap), c.expected) << c.name;
}

}  // namespace
}  // namespace game::slot_rules
