/*
 * Plays the three-ship pick game by touch and by keys, checking the order of the reveals, their
 * timing and the reported win. A pick counts only after begin, and only the first one holds. The
 * ships then stop, their amounts count up one after another, and a single finished event carries
 * the chosen ship's amount.
 */
#include "game/bonusgames/pickone/pickone.h"

#include <cmath>

#include <gtest/gtest.h>

#include "tests/game/bonusgames/support/bonus_fixture.h"

namespace game::test {
namespace {

using PickOneTest = BonusFixture;

TEST_F(PickOneTest, RevealsTheOtherTwoLeftToRightThenTheChosenOne) {
    // Row chosen - 1 lists the two other ships from the left, then the chosen one: picking 2 gives
    // 1, 3, 2.
    const std::vector<std::vector<int>> expected = {{2, 3, 1}, {1, 3, 2}, {1, 2, 3}};
    for (int chosen = 1; chosen <= 3; ++chosen) {
        make(1, 40 + static_cast<std::uint64_t>(chosen));
        auto* g = open<pickone::PickOneGame>("pickone", 1, 3);  // bet 10
        ASSERT_NE(g, nullptr);
        // Prizes at bet 10 and 3 symbols: ship 1 30..90, ship 3 80..260, tens only.
        EXPECT_GE(g->ships[0].amount, 30);
        EXPECT_LE(g->ships[0].amount, 90);
        EXPECT_GE(g->ships[2].amount, 80);
        EXPECT_LE(g->ships[2].amount, 260);
        for (const auto& s : g->ships) EXPECT_EQ(std::fmod(s.amount, 10), 0);
        tap(g->shipX(chosen), g->kShipY);
        EXPECT_EQ(g->chosen, 0);  // covered until started
        begin();
        tap(g->shipX(chosen), g->kShipY);
        ASSERT_EQ(g->chosen, chosen);
        EXPECT_EQ(events, std::vector<std::string>{"stopBgMusic"});
        EXPECT_TRUE(g->ships[static_cast<size_t>(chosen - 1)].ship_selected->isVisible);
        // The modulo always names another ship: 1 gives 2, 2 gives 3 and 3 gives 1.
        tap(g->shipX(chosen % 3 + 1), g->kShipY);  // a second tap changes nothing
        EXPECT_EQ(g->chosen, chosen);
        advance(1000 + 20);
        for (const auto& s : g->ships) EXPECT_TRUE(s.hasBeenStopped);
        // Three count-ups of 2783 ms with 400 ms after each.
        advance(400 + 3 * (2783 + 400) - 100);
        EXPECT_TRUE(finished.empty());
        advance(200);
        ASSERT_EQ(finished.size(), 1u);
        EXPECT_EQ(g->revealOrder, expected[static_cast<size_t>(chosen - 1)]);
        EXPECT_DOUBLE_EQ(win(), g->ships[static_cast<size_t>(chosen - 1)].amount);
        for (const auto& s : g->ships) {
            EXPECT_EQ(s.color->isVisible, s.number == chosen);
            EXPECT_EQ(s.gray->isVisible, s.number != chosen);
            EXPECT_EQ((s.number == chosen ? s.color : s.gray)->text, bonusgames::amountLabel(s.amount));
        }
        advance(10000);
        EXPECT_EQ(finished.size(), 1u);
    }
}

TEST_F(PickOneTest, TheKeysMoveTheFocusAndPick) {
    auto* g = open<pickone::PickOneGame>("pickone", 2, 4);
    ASSERT_NE(g, nullptr);
    begin();
    EXPECT_EQ(g->focus, 2);
    press("right");
    press("right");
    // The focus starts on 2 and stays on 3 at the second press; wrapping round would give 1.
    EXPECT_EQ(g->focus, 3);
    press("1");
    EXPECT_EQ(g->focus, 1);
    press("enter");
    EXPECT_EQ(g->chosen, 1);
}

}  // namespace
}  // namespace game::test
