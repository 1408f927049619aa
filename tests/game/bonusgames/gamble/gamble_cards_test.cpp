/*
 * Plays the card gamble on the fixture's headless app through taps and key presses, then checks
 * the drawing and matching functions directly. A played round looks up the dealt card, taps the
 * choice that gives the wanted result and advances the virtual clock past the result pause. The
 * rules object carries the stake from round to round, and the fixture collects the closing event,
 * whose amounts are compared with the opening stake. The replay test also relies on the order of
 * draws from the seeded feature stream.
 */
#include "game/bonusgames/gamble/gamble_cards.h"

#include <gtest/gtest.h>

#include <map>

#include "game/bonusgames/gamble/gamble_rules.h"
#include "game/slot_rules/reel_streams.h"
#include "tests/game/bonusgames/gamble/gamble_fixture.h"

namespace game::test {
namespace {

using gamble_cards::CardsGame;
using gamble_cards::Suit;
using GambleCardsTest = GambleFixture;

// Gives null when the factory returns no object or one of another type, so the callers assert on
// the pointer before using it.
CardsGame* openCards(Context& context, const std::string& mode, double amount) {
    return dynamic_cast<CardsGame*>(gamble::makeDouble(context, "cards", mode, amount));
}
// The choice (from 1) that matches the current card, or one that doesn't.
int choiceFor(const CardsGame& g, bool right) {
    // The card is already dealt while the game waits for a guess, so its result can be chosen
    // beforehand. With a heart in "double", the right choice is 1 and the wrong one 2. Call this
    // again for each round, as the answer depends on the current card.
    const auto& list = gamble_cards::choices(g.rules.mode());
    for (std::size_t i = 0; i < list.size(); ++i)
        if (gamble_cards::matches(list[i], g.card) == right) return static_cast<int>(i) + 1;
    // Choices count from 1, so 0 means that none fits.
    return 0;
}

TEST_F(GambleCardsTest, RightGuessesMultiplyAWrongOneLosesAll) {
    CardsGame* g = openCards(ctx(), "double", 100);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(finished.empty());  // never before setMode has returned
    EXPECT_EQ(g->topMenu->text(), "Red or black?");
    EXPECT_EQ(g->choiceButtons.size(), 2u);
    tap(g->choiceX(choiceFor(*g, true)), CardsGame::kChoiceY);
    EXPECT_EQ(g->rules.stake(), 200);
    EXPECT_TRUE(g->cardFace->isVisible);
    EXPECT_FALSE(g->cardBack->isVisible);
    EXPECT_EQ(g->topMenu->text(), "You win 200!");
    tap(g->choiceX(1), CardsGame::kChoiceY);  // the result pause takes it
    tapTakeWin();
    // Still one pick: neither the second tap nor the take-win button counted during the pause.
    EXPECT_EQ(g->rules.picks(), 1);
    // The extra 20 ms carry the clock past the configured pause, after which the next card lies
    // face down.
    advance(delayMs + 20);
    EXPECT_TRUE(g->isWaiting());
    EXPECT_FALSE(g->cardFace->isVisible);
    tap(g->choiceX(choiceFor(*g, false)), CardsGame::kChoiceY);
    EXPECT_EQ(g->topMenu->text(), "You lose!");
    advance(delayMs + 20);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0]["winAmount"], 0);
    // The old amount stays the opening 100, although the stake lost in this round had grown to
    // 200.
    EXPECT_EQ(finished[0]["oldWinAmount"], 100);
    EXPECT_EQ(finished[0]["won"], false);
    // onStage compares the pointer with the stage's children and doesn't read the object.
    EXPECT_FALSE(onStage(g));
    EXPECT_TRUE(won.empty() && lost.empty());  // the card game keeps its picks to itself
}

TEST_F(GambleCardsTest, FiveRoundsAtMostTakeWinAndModeSwitch) {
    CardsGame* g = openCards(ctx(), "triple", 10);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->topMenu->text(), "Hearts, clubs or spades?");
    EXPECT_EQ(g->choiceButtons.size(), 3u);
    press(std::to_string(choiceFor(*g, true)));  // keys 1-3 guess
    EXPECT_EQ(g->rules.stake(), 30);
    advance(delayMs + 20);
    tapModeSwitch();
    EXPECT_EQ(g->rules.mode(), "double");
    EXPECT_EQ(g->choiceButtons.size(), 2u);
    EXPECT_EQ(g->rules.stake(), 30);
    // Four more right guesses double the 30 to 60, 120, 240 and 480. The fifth round ends the
    // gamble without a press on take-win.
    for (int round = 2; round <= 5; ++round) {
        ASSERT_TRUE(g->isWaiting()) << round;
        tap(g->choiceX(choiceFor(*g, true)), CardsGame::kChoiceY);
        advance(delayMs + 20);
    }
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0]["winAmount"], 30 * 16);
    EXPECT_EQ(finished[0]["oldWinAmount"], 10);
    EXPECT_EQ(finished[0]["won"], true);

    // A later gamble reuses the module, which remembers the last cards.
    EXPECT_EQ(gamble_cards::module(ctx()).history().size(), 5u);
    CardsGame* next = openCards(ctx(), "double", 70);
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next->historyRow->numChildren(), 0);
    // Enter takes the stake before any guess, which still counts as won and pays the opening 70.
    press("enter");
    ASSERT_EQ(finished.size(), 2u);
    EXPECT_EQ(finished[1]["winAmount"], 70);
    EXPECT_EQ(finished[1]["won"], true);
}

// What a gamble deals comes from the machine's feature stream: the dollars, the rain and the
// jitter drawn before it change nothing, so a seed replays what it pays.
TEST_F(GambleCardsTest, DealsReplayWithTheSeedWhateverWasShown) {
    // A separate set of streams with the same seed predicts the deals without drawing from the
    // game's own.
    slot_rules::ReelStreams fresh(ctx().seed);
    const gamble_cards::Card expected = gamble_cards::drawCard("double", fresh.features(""));
    ctx().cosmeticRandom().discard(1000);
    CardsGame* cards = openCards(ctx(), "double", 100);
    ASSERT_NE(cards, nullptr);
    EXPECT_EQ(cards->card.suit, expected.suit);
    EXPECT_EQ(cards->card.rank, expected.rank);
    press("enter");
    ASSERT_EQ(finished.size(), 1u);

    // This continues the stream after the card drawn above, just as the second gamble follows the
    // first, so the two predictions must keep this order. The stake of 1 against 100 shows that
    // the amount doesn't affect the outcomes.
    const std::vector<gamble::Outcome> deal = gamble::GambleRules("double", 1).deal(fresh.features(""));
    ctx().cosmeticRandom().discard(777);
    gamble::OneOutOfFour* four = open("double", 100);
    ASSERT_NE(four, nullptr);
    ASSERT_EQ(four->buttons.size(), deal.size());
    for (std::size_t i = 0; i < deal.size(); ++i) EXPECT_EQ(four->buttons[i]->outcome, deal[i]) << i;
}

// Red or black wins one time in two; one suit out of three one time in three; "triple" never
// draws a diamond.
TEST(GambleCardsRules, DrawsAreFair) {
    // The fixed seed makes the counts repeat from run to run.
    std::mt19937_64 rng(99);
    const int draws = 30000;
    std::map<Suit, int> triple;
    int red = 0;
    for (int i = 0; i < draws; ++i) {
        red += gamble_cards::drawCard("double", rng).isRed();
        const auto c = gamble_cards::drawCard("triple", rng);
        ++triple[c.suit];
        ASSERT_GE(c.rank, 2);
        ASSERT_LE(c.rank, 14);
    }
    // The tolerance is 600 draws: red must come within 600 of 15000, and each suit below within
    // 600 of 10000.
    EXPECT_NEAR(red, draws / 2, draws * 0.02);
    // Looking up with count adds no entry to the map, unlike the subscript used for the other
    // suits.
    EXPECT_EQ(triple.count(Suit::Diamonds), 0u);
    for (Suit s : {Suit::Hearts, Suit::Clubs, Suit::Spades}) EXPECT_NEAR(triple[s], draws / 3, draws * 0.02);
    const gamble_cards::Card heartsAce{Suit::Hearts, 14};
    // The order of the choices matters here: red comes before black, and hearts is the first suit.
    const auto& colours = gamble_cards::choices("double");
    EXPECT_TRUE(gamble_cards::matches(colours[0], heartsAce));
    EXPECT_FALSE(gamble_cards::matches(colours[1], heartsAce));
    EXPECT_TRUE(gamble_cards::matches(colours[1], {Suit::Clubs, 3}));
    const auto& suits = gamble_cards::choices("triple");
    EXPECT_TRUE(gamble_cards::matches(suits[0], heartsAce));
    EXPECT_FALSE(gamble_cards::matches(suits[1], heartsAce));
}

TEST_F(GambleCardsTest, Screenshots) {
    // Remembered before the game opens, so that it starts with a history to show.
    gamble_cards::module(ctx()).remember({Suit::Spades, 12});
    gamble_cards::module(ctx()).remember({Suit::Diamonds, 7});
    CardsGame* g = openCards(ctx(), "double", 800);
    ASSERT_NE(g, nullptr);
    advance(200);
    ASSERT_TRUE(save("cards-double.png"));
    tap(g->choiceX(choiceFor(*g, true)), CardsGame::kChoiceY);
    advance(100);
    ASSERT_TRUE(save("cards-double-won.png"));
    // With the 100 ms above, the clock is now 1100 ms past the guess, beyond the 1000 ms pause,
    // when the mode is switched.
    advance(delayMs);
    tapModeSwitch();
    advance(100);
    ASSERT_TRUE(save("cards-triple.png"));
}

}  // namespace
}  // namespace game::test
