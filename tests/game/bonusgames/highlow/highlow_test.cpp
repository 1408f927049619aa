/*
 * Plays the high-low ladder from its cover to its payout, on the fixture's clock. Each roll shows
 * a digit, the player guesses whether the next is higher or lower, and a right guess climbs one
 * step while a wrong one ends the game and pays the step reached. The digits are random, so the
 * tests look ahead with a copy of the generator to guess right or wrong on purpose. The timing
 * constants must match the game's, because a tap during a roll or a climb is lost.
 */
#include "game/bonusgames/highlow/highlow.h"

#include <gtest/gtest.h>

#include "game/slot_rules/bonus_game_rules.h"
#include "tests/game/bonusgames/support/bonus_fixture.h"

namespace game::test {
namespace {

using slot_rules::Guess;

struct HighLowTest : BonusFixture {
    // The climb adds up to 1450 ms; the tests wait a little longer than each of these times.
    static constexpr double kRollMs = 2310, kGuessMs = 1000, kClimbMs = 800 + 50 + 600;

    // Returns once the first roll has settled and the game waits for a guess, with a bet of 10.
    highlow::HighLowGame* start(std::vector<double> values, int hits) {
        table.values = std::move(values);
        auto* g = open<highlow::HighLowGame>("highlow", 1, hits);
        EXPECT_NE(g, nullptr);
        if (!g) return nullptr;
        begin();
        advance(kRollMs + 20);
        return g;
    }
    // The digit the next roll settles on, from a copy of the game's generator.
    int nextDigit(const highlow::HighLowGame& g) {
        // Drawing from a copy leaves the real generator where it is, so the game's next roll gives
        // this same digit. It holds only while nothing else draws in between.
        std::mt19937_64 copy = ctx().reelRandom();
        return slot_rules::highLowRoll(g.current, g.current, copy);
    }
    // A roll never repeats the current digit, so "not higher" can only mean lower.
    Guess rightGuess(const highlow::HighLowGame& g) { return nextDigit(g) > g.current ? Guess::Higher : Guess::Lower; }
    void tapGuess(const highlow::HighLowGame& g, Guess guess) {
        tap(guess == Guess::Lower ? g.kLowerX : g.kHigherX, g.kButtonY);
    }
};

TEST_F(HighLowTest, LadderPricesTheTableBy1And15And2) {
    for (const auto& [hits, factor] : std::vector<std::pair<int, double>>{{3, 1}, {4, 1.5}, {5, 2}}) {
        make(1, 5);
        table.values = {2, 3, 4, 6};
        auto* g = open<highlow::HighLowGame>("highlow", 2, hits);  // bet 20
        ASSERT_NE(g, nullptr);
        // Four prizes but three step labels: the top prize has a label of its own.
        ASSERT_EQ(g->stepLabels.size(), 3u);
        for (int s = 1; s <= 4; ++s)
            EXPECT_DOUBLE_EQ(g->prize(s), table.values[static_cast<size_t>(s - 1)] * 20 * factor);
        EXPECT_EQ(g->stepLabels[0]->text(), bonusgames::amountLabel(2 * 20 * factor));
        EXPECT_EQ(g->topLabel->text, bonusgames::amountLabel(6 * 20 * factor));
    }
}

TEST_F(HighLowTest, CoveredUntilStartedThenTheFirstRollSettles) {
    table.values = {2, 3, 4};
    auto* g = open<highlow::HighLowGame>("highlow", 1, 3);
    ASSERT_NE(g, nullptr);
    advance(5000);
    EXPECT_EQ(g->current, 0);  // nothing rolls before the start
    tap(g->kHigherX, g->kButtonY);
    EXPECT_TRUE(finished.empty());
    begin();
    EXPECT_NE(g->cover, nullptr);  // covered through the first roll
    // Checked 20 ms before the roll ends and again 20 ms after it.
    advance(kRollMs - 20);
    EXPECT_TRUE(events.empty());
    advance(40);
    EXPECT_EQ(events, std::vector<std::string>{"numberUpdated"});
    EXPECT_EQ(g->cover, nullptr);
    EXPECT_TRUE(g->isWaitingForGuess());
    EXPECT_EQ(g->number->text, std::to_string(g->current));
}

TEST_F(HighLowTest, WrongFirstGuessPaysStepOne) {
    auto* g = start({2, 3, 4}, 3);
    ASSERT_NE(g, nullptr);
    const int first = g->current;
    const Guess wrong = rightGuess(*g) == Guess::Higher ? Guess::Lower : Guess::Higher;
    tapGuess(*g, wrong);
    EXPECT_FALSE(g->isWaitingForGuess());
    // A second guess counted here would start another roll or ending.
    tapGuess(*g, wrong);  // covered while the guess plays
    advance(kGuessMs + kRollMs + 20);
    EXPECT_EQ(g->previous, first);
    EXPECT_NE(g->current, first);  // never a tie
    EXPECT_TRUE(finished.empty());
    advance(300);
    ASSERT_EQ(finished.size(), 1u);
    // Step one is paid even though no guess was right: 2 x 10 x 1 = 20.
    EXPECT_DOUBLE_EQ(win(), 20);
    EXPECT_EQ(g->step, 1);
    advance(10000);
    EXPECT_EQ(finished.size(), 1u);
}

TEST_F(HighLowTest, NMinusOneRightGuessesReachTheTopPrize) {
    auto* g = start({2, 3, 4, 8}, 4);  // 1.5 x
    ASSERT_NE(g, nullptr);
    for (int s = 1; s <= 3; ++s) {
        ASSERT_TRUE(g->isWaitingForGuess()) << s;
        const Guess right = rightGuess(*g);
        if (s == 2) {
            // The keys: the focus moves to the choice, space confirms it.
            press(right == Guess::Lower ? "left" : "right");
            EXPECT_EQ(g->focus, right);
            press("space");
        } else {
            tapGuess(*g, right);
        }
        advance(kGuessMs + kRollMs + 20);
        EXPECT_EQ(g->step, s + 1);
        // After the third right guess there is no further step to climb to, so the ending starts
        // instead.
        if (s < 3) {
            advance(kClimbMs + 20);
            EXPECT_FLOAT_EQ(g->arrow->y, g->stepY(s + 1));
        }
    }
    // The top: the arrow fades, the gold prize comes in and pulses, and 3 s after it began the
    // game pays the top prize.
    advance(700 + 20);
    EXPECT_TRUE(g->topGold->isVisible);
    EXPECT_TRUE(finished.empty());
    advance(3000);
    ASSERT_EQ(finished.size(), 1u);
    // The top prize at four symbols: 8 x 10 x 1.5 = 120.
    EXPECT_DOUBLE_EQ(win(), 8 * 10 * 1.5);
}

TEST_F(HighLowTest, RefusesALadderWithoutATop) {
    table.values = {5};
    EXPECT_EQ(open<highlow::HighLowGame>("highlow", 1, 3), nullptr);
    // A refused game leaves nothing behind in its host.
    EXPECT_EQ(host->numChildren(), 0);
}

}  // namespace
}  // namespace game::test
