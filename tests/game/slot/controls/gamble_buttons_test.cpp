/*
 * Plays the double and triple card games on a win that is already paid and checks coins, win
 * amount, highlights and buttons afterwards. A spin with scripted columns sets up the win, a tap
 * opens the cards, and the result arrives as finishedGambleGlobal once the pause after the pick is
 * over. The coins then change by the result less the win that was staked.
 */
#include "game/core/records/save_files.h"
#include "tests/game/slot/controls/controls_fixture.h"

namespace game::slot::test {
namespace {

class GambleButtons : public ControlsFixture {
public:
    // A spin whose top row pays cherry three times (5 x the bet of 10) and nothing else.
    void winFifty() {
        useOrdinaryOdds();
        ASSERT_TRUE(open());
        // The top row reads 1, 1, 1, 2, 3. In the other two rows the second column already differs
        // from the first, so no run starts from the left.
        scriptColumn(1, {1, 2, 3});
        scriptColumn(2, {1, 3, 2});
        scriptColumn(3, {1, 3, 2});
        scriptColumn(4, {2, 2, 2});
        scriptColumn(5, {3, 3, 3});
        tap(controls->spinBtn);
        // The win amount and the gamble buttons are checked only once the spin has ended.
        runUntilReady();
        ASSERT_DOUBLE_EQ(scene->gVariables().winAmount, 50);
        ASSERT_TRUE(controls->doubleGroup->isVisible);
    }
};

TEST_F(GambleButtons, ALostGambleTakesThePaidWinBackClearsTheHighlightsAndShowsGamePaysZero) {
    winFifty();
    ASSERT_DOUBLE_EQ(coins(), 840);  // 800 - 10 + 50
    // There must be highlights now, or finding none after the loss would prove nothing.
    ASSERT_FALSE(scene->wins().groups().empty());
    gamble::OneOutOfFour* cards = openCards(controls->doubleBtn);
    ASSERT_NE(cards, nullptr);
    EXPECT_TRUE(controls->gambleOpen());
    EXPECT_EQ(cards->buttons.size(), 4u);  // double: one card out of four
    advance(400);  // the fade-in
    pick(cards, gamble::Outcome::Loss);
    // The pause comes from the machine's definition, with 100 ms to spare, so the wait follows a
    // changed setting.
    advance(scene->definition().machineOptions.gambleDelayBetweenPlays + 100);

    EXPECT_EQ(count("finishedGambleGlobal"), 1);
    // Only the win of 50 is taken back from 840. The bet of 10 was spent on the spin.
    EXPECT_DOUBLE_EQ(coins(), 790);
    EXPECT_EQ((*ctx().saves.readAppData("appdata"))["coins"], 790);
    EXPECT_TRUE(scene->wins().groups().empty());
    EXPECT_DOUBLE_EQ(scene->gVariables().winAmount, 0);
    EXPECT_EQ(controls->winAmount->text()->text(), "0");
    EXPECT_EQ(scene->topMenu().text(), "Game pays 0");
    EXPECT_FALSE(controls->doubleGroup->isVisible);
    EXPECT_FALSE(controls->gambleOpen());
    // A listener left behind would also answer the next gamble's result.
    EXPECT_EQ(ctx().bus.runtimeListenerCount("finishedGambleGlobal"), 0);
    const auto* update = last("coinsAmountUpdate");
    ASSERT_NE(update, nullptr);
    EXPECT_EQ((*update)["str"], 790);
    // Without this key the coins box jumps to the new amount instead of counting.
    EXPECT_FALSE(update->contains("animate"));
}

TEST_F(GambleButtons, AWonTripleAddsTheGainAndCountsTheCoinsUp) {
    winFifty();
    gamble::OneOutOfFour* cards = openCards(controls->tripleBtn);
    ASSERT_NE(cards, nullptr);
    EXPECT_EQ(cards->buttons.size(), 3u);
    advance(400);
    pick(cards, gamble::Outcome::Win);  // 150
    advance(scene->definition().machineOptions.gambleDelayBetweenPlays + 100);
    // A won pick doesn't end the game. The result is sent only after the player takes the win.
    ASSERT_NE(cards->takeWinButton, nullptr);
    tap(cards->takeWinButton);  // keeps 150
    frames(2);
    ASSERT_EQ(count("finishedGambleGlobal"), 1);
    EXPECT_DOUBLE_EQ(coins(), 940);  // 840 + 150 - 50
    EXPECT_EQ(scene->topMenu().text(), "Game pays 150");
    EXPECT_EQ(controls->winAmount->text()->text(), "150");
    const auto* update = last("coinsAmountUpdate");
    ASSERT_NE(update, nullptr);
    EXPECT_EQ((*update)["animate"], "animate");
    EXPECT_FALSE(scene->wins().groups().empty());  // a win keeps its highlights
}

TEST_F(GambleButtons, HighLowMachinesNeverOfferAGambleAndTheNextSpinHidesTheButtons) {
    definition["gambleKind"] = "highLow";
    useOrdinaryOdds();
    ASSERT_TRUE(open());
    controls->showGambleButtons(true);
    EXPECT_FALSE(controls->doubleGroup->isVisible);

    // Rebuilds the fixture by hand, so the second half opens a new scene. The pair stays balanced
    // with the framework's own calls.
    TearDown();
    SetUp();
    useOrdinaryOdds();
    ASSERT_TRUE(open());
    // Sets a win without a spin, giving the buttons something to offer.
    scene->setWinAmount(40);
    controls->showGambleButtons(true);
    EXPECT_TRUE(controls->doubleGroup->isVisible);
    tap(controls->spinBtn);
    // Read one frame after the tap, so the buttons and the win go as the spin starts, not when it
    // ends.
    EXPECT_FALSE(controls->doubleGroup->isVisible);
    EXPECT_DOUBLE_EQ(scene->gVariables().winAmount, 0);
    EXPECT_EQ(controls->winAmount->text()->text(), "0");
}

}  // namespace
}  // namespace game::slot::test
