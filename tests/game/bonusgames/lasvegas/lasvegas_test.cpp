/*
 * Opens balls that hide either a prize or a bust, on a clock the tests move. Prizes add up in a
 * sum, and the first bust covers the field, reveals the other balls and pays that sum three
 * seconds later. The field is shuffled, so the tests look up a ball of the wanted sort before they
 * tap it.
 */
#include "game/bonusgames/lasvegas/lasvegas.h"

#include <gtest/gtest.h>

#include "tests/game/bonusgames/support/bonus_fixture.h"

namespace game::test {
namespace {

struct BallTest : BonusFixture {
    lasvegas::BallGame* start(std::vector<double> values, std::pair<int, int> busts, int hits) {
        table.values = std::move(values);
        table.bustAmount = busts;
        auto* g = open<lasvegas::BallGame>("lasvegas", 1, hits);  // bet 10
        EXPECT_NE(g, nullptr);
        if (g) begin();
        return g;
    }
    void tapBall(const lasvegas::BallGame& g, int number) { tap(g.ballX(number), g.ballY(number)); }
    // The number of an unopened ball of the wanted sort, or 0 when none is left. Ball numbers
    // start at 1, so 0 is free to end a loop.
    static int first(const lasvegas::BallGame& g, bool bust) {
        for (const auto& b : g.balls)
            if (b.bust == bust && !b.hasTouched) return b.number;
        return 0;
    }
};

TEST_F(BallTest, ABustOnTheFirstBallPaysNothing) {
    auto* g = start({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {2, 4}, 3);
    ASSERT_NE(g, nullptr);
    const int bust = first(*g, true);
    tapBall(*g, bust);
    EXPECT_TRUE(g->busted);
    // Numbers start at 1 and the list at 0, hence the minus one.
    EXPECT_FLOAT_EQ(g->balls[static_cast<size_t>(bust - 1)].button->alpha, 0.5f);
    for (const auto& b : g->balls) {
        EXPECT_TRUE(b.label->isVisible);  // what was left shows
        if (b.number != bust) {
            EXPECT_FLOAT_EQ(b.label->alpha, 0.4f);
        }
    }
    tapBall(*g, first(*g, false));  // covered for good
    EXPECT_DOUBLE_EQ(g->sum, 0);
    // With the 100 ms below, this puts the payout between 2950 and 3050 ms after the bust.
    advance(2950);
    EXPECT_TRUE(finished.empty());
    advance(100);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_DOUBLE_EQ(win(), 0);
}

TEST_F(BallTest, EveryPrizeThenABustPaysTheSumAt25TimesForFourSymbols) {
    // Equal bounds fix the busts at three, which leaves seven prizes among ten balls.
    auto* g = start({2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, {3, 3}, 4);
    ASSERT_NE(g, nullptr);
    int prizes = 0;
    for (const auto& b : g->balls) {
        if (!b.bust) {
            EXPECT_DOUBLE_EQ(b.prize, 2 * 10 * 2.5);
        }
        prizes += !b.bust;
    }
    EXPECT_EQ(prizes, 7);
    // The assignment is also the condition: it looks for the next prize ball and stops at 0.
    for (int n; (n = first(*g, false));) tapBall(*g, n);
    EXPECT_DOUBLE_EQ(g->sum, 7 * 50);
    EXPECT_FALSE(g->busted);
    tapBall(*g, first(*g, true));
    advance(3050);
    ASSERT_EQ(finished.size(), 1u);
    // The bust ends the game but keeps what was collected: 7 x 2 x 10 x 2.5 = 350.
    EXPECT_DOUBLE_EQ(win(), 350);
}

TEST_F(BallTest, AReleaseWithTheFingerOffTheBallOpensNothing) {
    auto* g = start({1, 2, 3, 4, 5, 6, 7, 8}, {1, 2}, 3);
    ASSERT_NE(g, nullptr);
    const auto& ball = g->balls[0];
    // The touch is sent in parts, because tap would lift the finger on the same spot.
    app->input().touch(qe::TouchPhase::Began, g->ballX(1), g->ballY(1), 0, 0);
    EXPECT_FLOAT_EQ(ball.button->xScale, 1.1f);
    app->input().touch(qe::TouchPhase::Moved, g->ballX(1) + 100, g->ballY(1) + 100, 0, 0);
    EXPECT_FLOAT_EQ(ball.button->xScale, 1);
    app->input().touch(qe::TouchPhase::Ended, g->ballX(1) + 100, g->ballY(1) + 100, 0, 0);
    EXPECT_FALSE(ball.hasTouched);
    EXPECT_FALSE(ball.label->isVisible);
    // A release elsewhere doesn't use the ball up; a proper tap still opens it.
    tapBall(*g, 1);
    EXPECT_TRUE(ball.hasTouched);
}

TEST_F(BallTest, RefusesAFieldWithoutBustsOrWithTooMany) {
    // The first range allows no bust at all, the second up to nine on a field of eight balls.
    for (const auto& busts : {std::pair{0, 2}, std::pair{1, 9}}) {
        table.values = {1, 2, 3, 4, 5, 6, 7, 8};
        table.bustAmount = busts;
        EXPECT_EQ(open<lasvegas::BallGame>("lasvegas", 1, 3), nullptr);
    }
}

}  // namespace
}  // namespace game::test
