#include "game/lobby/rules/chest_rules.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace game::lobby {
namespace {

TEST(ChestRules, CountdownReadsHoursMinutesSeconds) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0, "00:00:00"},       {9, "00:00:09"},          {60, "00:01:00"},         {18249, "05:04:09"},
        {86399, "23:59:59"},   {99 * 3600 + 59, "99:00:59"}, {100 * 3600, "100:00:00"},  // three hour digits
        {1234 * 3600 + 61, "1234:01:01"}, {12.9, "00:00:12"},  // whole seconds
        {-5, "00:00:00"},      {std::nan(""), "00:00:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatCountdown(c.seconds), c.text) << c.seconds;
}

TEST(ChestRules, TicksCountDownToCollect) {
    const BonusField at = 1000.0;
    // r = bonus - T - tick; r = 0 still shows 00:00:00, one tick later the chest opens.
    EXPECT_EQ(chestValue(at, 990, 0).remaining, 10);
    EXPECT_FALSE(chestValue(at, 990, 9).collect);
    EXPECT_EQ(chestValue(at, 990, 10).remaining, 0);
    EXPECT_FALSE(chestValue(at, 990, 10).collect);
    EXPECT_TRUE(chestValue(at, 990, 11).collect);
    // A server time past the chest opens it at tick 0.
    EXPECT_TRUE(chestValue(at, 5000, 0).collect);
    // "Collect" (a new player) and any broken text are a waiting chest.
    EXPECT_TRUE(chestValue(BonusField{std::string("Collect")}, 0, 0).collect);
    EXPECT_TRUE(chestValue(BonusField{std::string("soon")}, 0, 0).collect);
    EXPECT_TRUE(chestValue(BonusField{std::numeric_limits<double>::infinity()}, 0, 0).collect);
}

TEST(ChestRules, ServerTimeIsANonNegativeNumber) {
    EXPECT_EQ(parseServerTime("1735000000"), 1735000000.0);
    EXPECT_EQ(parseServerTime(" 12.5\n"), 12.5);
    EXPECT_EQ(parseServerTime("0"), 0.0);
    for (const char* bad : {"", "  ", "-3", "soon", "12abc", "nan", "inf", "1e999", "{\"t\":1}"})
        EXPECT_FALSE(parseServerTime(bad).has_value()) << bad;
}

}  // namespace
}  // namespace game::lobby
