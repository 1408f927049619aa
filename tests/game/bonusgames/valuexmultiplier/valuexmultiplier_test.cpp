/*
 * Plays the game in which a value is picked first and a multiplier second, and the win is their
 * product. The tests fill the fixture's bonus table, open the game and pick squares by touch or by
 * keys, then compare the recorded win with the amounts on the squares. They also cover the scaling
 * by bet, covers taken from a machine's package and a table that the game refuses.
 */
#include "game/bonusgames/valuexmultiplier/valuexmultiplier.h"

#include <gtest/gtest.h>

#include "tests/game/bonusgames/support/bonus_fixture.h"

namespace game::test {
namespace {

using valuexmultiplier::Kind;
using valuexmultiplier::ValueTimesMultiplierGame;

struct ValueTimesMultiplierTest : BonusFixture {
    // The table is filled before open, since the game gets it through gModes. A null game is only
    // an EXPECT here because ASSERT cannot be used in a function that returns a value, so callers
    // assert the pointer themselves.
    ValueTimesMultiplierGame* start(int betLevel, int hits) {
        table.values = {1, 2, 3, 4, 5, 6};
        table.multipliers = {1, 2, 3};
        auto* g = open<ValueTimesMultiplierGame>("valuexmultiplier", betLevel, hits);
        EXPECT_NE(g, nullptr);
        if (g) begin();
        return g;
    }
    void tapSquare(const ValueTimesMultiplierGame& g, Kind kind, int number) {
        // Square positions depend on how many squares the grid has, so the count comes from the
        // opened game.
        const int n = static_cast<int>((kind == Kind::Value ? g.valueSquares : g.multiplierSquares).size());
        tap(ValueTimesMultiplierGame::squareX(kind, number, n), ValueTimesMultiplierGame::squareY(number, n));
    }
};

TEST_F(ValueTimesMultiplierTest, AMultiplierBeforeAValueDoesNothing) {
    auto* g = start(1, 3);
    ASSERT_NE(g, nullptr);
    // At half alpha the multipliers are not open yet; the tap below must leave their covers on.
    EXPECT_FLOAT_EQ(g->multiplierGrid->alpha, 0.5f);
    tapSquare(*g, Kind::Multiplier, 2);
    EXPECT_TRUE(finished.empty());
    for (const auto& s : g->multiplierSquares) EXPECT_NE(s.cover, nullptr);
    tapSquare(*g, Kind::Value, 5);
    EXPECT_DOUBLE_EQ(g->chosenValue, g->valueSquares[4].amount);
    EXPECT_FLOAT_EQ(g->multiplierGrid->alpha, 1);
    for (const auto& s : g->valueSquares) {
        EXPECT_EQ(s.cover, nullptr);  // the whole grid shows
        EXPECT_EQ(s.gold->isVisible, s.number == 5);
        EXPECT_EQ(s.gray->isVisible, s.number != 5);
    }
    tapSquare(*g, Kind::Value, 1);  // no second value
    EXPECT_DOUBLE_EQ(g->chosenValue, g->valueSquares[4].amount);
    tapSquare(*g, Kind::Multiplier, 2);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_DOUBLE_EQ(win(), g->valueSquares[4].amount * g->multiplierSquares[1].amount);
    tapSquare(*g, Kind::Multiplier, 3);
    EXPECT_EQ(finished.size(), 1u);
}

TEST_F(ValueTimesMultiplierTest, BetLevelThreeShowsX6ForABaseOfTwo) {
    auto* g = start(3, 4);  // bet 50, 4 symbols: values twice the base times the bet
    ASSERT_NE(g, nullptr);
    for (size_t i = 0; i < g->multiplierSquares.size(); ++i) {
        const auto& s = g->multiplierSquares[i];
        // The bet level scales the multiplier: a base of 2 at level 3 becomes 6.
        EXPECT_DOUBLE_EQ(s.amount, g->multipliers[i] * 3);
        if (g->multipliers[i] == 2) {
            EXPECT_EQ(s.gold->text, "x6");
        }
    }
    for (size_t i = 0; i < g->valueSquares.size(); ++i)
        EXPECT_DOUBLE_EQ(g->valueSquares[i].amount, g->values[i] * 50 * 2);
    // The keys: the focus walks the grid, space takes the value and then the multiplier.
    press("right");
    press("down");
    // Right and down lead from 1 to 2 to 5, as the six values stand in rows of three.
    EXPECT_EQ(g->focus, 5);
    press("space");
    EXPECT_DOUBLE_EQ(g->chosenValue, g->valueSquares[4].amount);
    // After the value is taken the focus is back at 1, now among the multipliers.
    EXPECT_EQ(g->focus, 1);
    press("3");
    press("enter");
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_DOUBLE_EQ(win(), g->valueSquares[4].amount * g->multiplierSquares[2].amount);
}

TEST_F(ValueTimesMultiplierTest, CoversComeFromTheMachinesPackage) {
    // The pictures and the machine definition must be in place before the game opens and builds
    // its covers.
    unpack("Vienna", "worlds/Europe/slots/Vienna/", {"bonusSquare-closed.png", "pics/cherry.png"});
    slot_rules::SlotDefinition d;
    d.slot_path = "worlds/Europe/slots/Vienna/";
    d.pics.resize(4);
    d.pics[3].filename = "cherry";
    ctx().globals.machine = d;
    auto* g = start(1, 3);
    ASSERT_NE(g, nullptr);
    auto* cover = dynamic_cast<qe::Image*>(g->valueSquares[0].cover);
    ASSERT_NE(cover, nullptr);
    EXPECT_NE(dynamic_cast<qe::Image*>(g->multiplierSquares[0].cover), nullptr);
    ASSERT_TRUE(save("valuexmultiplier-vienna"));
}

TEST_F(ValueTimesMultiplierTest, RefusesAValueOfZero) {
    table.values = {1, 0};
    table.multipliers = {1};
    // Calls open directly: start would overwrite this table and count the null game as a failure.
    // One zero among the values is enough to refuse the game.
    EXPECT_EQ(open<ValueTimesMultiplierGame>("valuexmultiplier", 1, 3), nullptr);
}

}  // namespace
}  // namespace game::test
