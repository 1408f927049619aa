#include "game/slot_rules/bonus_game_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <set>

namespace game::slot_rules {
namespace {

TEST(BonusGameRules, PrizeFormulas) {
    EXPECT_DOUBLE_EQ(pickFactor(3), 1);
    EXPECT_DOUBLE_EQ(pickFactor(4), 2.5);
    EXPECT_DOUBLE_EQ(pickFactor(5), 4);
    const std::vector<double> ladder = {2, 3, 4};
    EXPECT_DOUBLE_EQ(highLowPrize(ladder, 1, 10, 3), 20);
    EXPECT_DOUBLE_EQ(highLowPrize(ladder, 3, 10, 4), 60);  // 1.5 x
    EXPECT_DOUBLE_EQ(highLowPrize(ladder, 2, 10, 5), 60);  // 2 x
    // The wheel's regular segments for a bet of 10.
    const double expected[] = {10, 10, 20, 30, 40, 50, 60, 70, 90, 110, 130, 150, 180, 210, 240, 270, 300, 330, 370, 410};
    for (int i = 1; i <= 20; ++i) EXPECT_DOUBLE_EQ(wheelValue({SegmentKind::Regular, i}, 10), expected[i - 1]) << i;
    EXPECT_DOUBLE_EQ(wheelValue({SegmentKind::Jackpot, 2}, 10), 1000);
    EXPECT_DOUBLE_EQ(wheelValue({SegmentKind::Bust, 0}, 10), 0);
    // Pick-one with 3 symbols and a bet of 10: ship 1 pays 30..90, ship 3 80..260, tens only.
    for (int r = 20; r <= 70; ++r) {
        const double a1 = pickOneAmount(1, r, 10, 3), a3 = pickOneAmount(3, r, 10, 3);
        EXPECT_GE(a1, 30);
        EXPECT_LE(a1, 90);
        EXPECT_GE(a3, 80);
        EXPECT_LE(a3, 260);
        EXPECT_EQ(std::fmod(a3, 10), 0);
    }
    EXPECT_DOUBLE_EQ(multiplierSquare(2, 3), 6);  // "x6" at bet level 3
    EXPECT_DOUBLE_EQ(valueSquare(2, 10, 4), 40);  // twice the base value times the bet
    EXPECT_DOUBLE_EQ(ballPrize(2, 10, 4), 50);    // 2.5 x
}

TEST(BonusGameRules, WheelSegmentUnderThePointer) {
    EXPECT_EQ(wheelSegmentAt(0), 20);
    EXPECT_EQ(wheelSegmentAt(1), 20);
    EXPECT_EQ(wheelSegmentAt(18), 19);
    EXPECT_EQ(wheelSegmentAt(342), 1);
    EXPECT_EQ(wheelSegmentAt(359.5), 1);
    EXPECT_EQ(wheelSegmentAt(720 + 18), 19);
    // Segment k lies at 189 + 18 (k - 1) degrees less a turn above 360: 189 ... 351, 9 ... 171.
    EXPECT_DOUBLE_EQ(wheelSegmentAngle(1), 189);
    EXPECT_DOUBLE_EQ(wheelSegmentAngle(10), 351);
    EXPECT_DOUBLE_EQ(wheelSegmentAngle(11), 9);
    EXPECT_DOUBLE_EQ(wheelSegmentAngle(20), 171);
    // A segment turned to the top (its place plus the wheel's rotation at 180) is under the pointer.
    for (int k = 1; k <= 20; ++k) EXPECT_EQ(wheelSegmentAt(180 - wheelSegmentAngle(k) + 360), k) << k;
}

TEST(BonusGameRules, LayoutsDrawWhatTheGamesDraw) {
    BonusRng rng(7);
    for (int hits = 3; hits <= 5; ++hits) {
        const auto wheel = wheelLayout(hits, rng);
        ASSERT_EQ(wheel.size(), 20u);
        EXPECT_EQ(std::count_if(wheel.begin(), wheel.end(), [](auto s) { return s.kind == SegmentKind::Bust; }), 2);
        EXPECT_EQ(std::count_if(wheel.begin(), wheel.end(), [](auto s) { return s.kind == SegmentKind::Jackpot; }), hits - 2);
    }
    const std::vector<double> values = {1, 2, 3, 4, 5, 6};
    for (int k = 0; k < 50; ++k) {
        const auto balls = ballLayout(values, 2, 3, rng);
        const auto busts = std::count_if(balls.begin(), balls.end(), [](double v) { return v < 0; });
        EXPECT_GE(busts, 2);
        EXPECT_LE(busts, 3);
        EXPECT_EQ(balls.size(), values.size());
    }
    EXPECT_DOUBLE_EQ(ballBaseCollected({3, 4, -1, 5}), 7);
    EXPECT_DOUBLE_EQ(ballBaseCollected({-1, 4}), 0);
}

TEST(BonusGameRules, HighLowRollsAndTheLadder) {
    BonusRng rng(11);
    // A roll never settles on the previous number and is uniform over the other eight.
    std::map<int, int> seen;
    for (int k = 0; k < 8000; ++k) {
        const int d = highLowRoll(4, 4, rng);
        ASSERT_NE(d, 4);
        ASSERT_GE(d, 1);
        ASSERT_LE(d, 9);
        ++seen[d];
    }
    for (const auto& [digit, n] : seen) EXPECT_NEAR(n, 1000, 130) << digit;
    // The very first number is uniform over all nine digits.
    std::map<int, int> firsts;
    for (int k = 0; k < 9000; ++k) ++firsts[highLowRoll(0, 0, rng)];
    ASSERT_EQ(firsts.size(), 9u);
    for (const auto& [digit, n] : firsts) EXPECT_NEAR(n, 1000, 130) << digit;
    EXPECT_EQ(bestGuess(1), Guess::Higher);
    EXPECT_EQ(bestGuess(5), Guess::Higher);
    EXPECT_EQ(bestGuess(6), Guess::Lower);
    // With two steps the top is reached with the first guess's chance: the mean over the first
    // digit of max(9 - p, p - 1) / 8 is 56 / 72.
    int top = 0;
    const int games = 20000;
    for (int k = 0; k < games; ++k) top += playHighLow(2, rng) == 2;
    EXPECT_NEAR(top / static_cast<double>(games), 56.0 / 72.0, 0.015);
}

TEST(BonusGameRules, ScatterPickStagesAndBoxes) {
    BonusRng rng(3);
    // Three scatters and one added box: stage 1 has no wrong box, so the first pick pays
    // 1 to 4; the game never passes stage 7, where every box is wrong.
    std::set<double> firsts;
    double sum = 0;
    const int games = 20000;
    for (int k = 0; k < games; ++k) {
        const double v = playScatterPick(3, 1, rng);
        EXPECT_GE(v, 1);
        sum += v;
    }
    // The exact expectation by stages: reach x stage x mean of the valued boxes' j over all.
    double expect = 0, reach = 1;
    const int wrongs[] = {0, 1, 2, 2, 3, 3, 4, 4, 4, 4};
    for (int s = 1; s <= 10; ++s) {
        const int valued = 4 - wrongs[s - 1];
        expect += reach * s * (valued * (valued + 1) / 2.0) / 4;
        reach *= valued / 4.0;
    }
    EXPECT_NEAR(sum / games, expect, 0.05 * expect);
}

}  // namespace
}  // namespace game::slot_rules
