/*
 * Drives the bet, spin, coins and rubies boxes with taps and bus events, then reads back the bet
 * level, the text shown, the recorded events and the saved coins. What a test needs in globals or
 * in the machine's definition is set before open(), which also fills the controls pointer. A tap
 * runs one frame itself, so its effect can be read straight after it.
 */
#include "game/core/records/save_files.h"
#include "game/slot/controls/layout.h"
#include "tests/game/slot/controls/controls_fixture.h"

namespace game::slot::test {
namespace {

using BottomBoxes = ControlsFixture;

TEST_F(BottomBoxes, BetButtonsWrapRoundBetweenTheLowestLevelAndTheCap) {
    globals().maxBetLevel = 3;  // the player's cap is below the machine's top (22)
    ASSERT_TRUE(open());
    EXPECT_EQ(scene->betLevel(), 1);
    EXPECT_EQ(controls->betAmount->text(), "10");

    struct Step {
        qe::DisplayObject* button;
        int level;
        const char* shown;
    };
    // The steps share one scene and each starts at the level the last one left, 1 to 3, 1, 2, 3
    // and 2, so their order matters.
    const Step steps[] = {
        {controls->decreaseBtn, 3, "50"},  // below the lowest level: the cap
        {controls->increaseBtn, 1, "10"},  // above the cap: the lowest level
        {controls->increaseBtn, 2, "20"},
        {controls->increaseBtn, 3, "50"},
        {controls->decreaseBtn, 2, "20"},
    };
    for (const Step& s : steps) {
        tap(s.button);
        EXPECT_EQ(scene->betLevel(), s.level);
        EXPECT_EQ(controls->betAmount->text(), s.shown);
    }
}

TEST_F(BottomBoxes, HighRollerMachineCapsAtItsOwnTopAndBetsChangeOnlyWhenTheGameIsReady) {
    // The player's cap of 3 lies below this machine's lowest level of 5, so a cap taken from the
    // player would show at once.
    globals().maxBetLevel = 3;
    globals().slot = std::string("Las Vegas");
    definition["bets"] = {{"min_betLevel", 5}, {"max_betLevel", 7}};
    ASSERT_TRUE(open());
    EXPECT_EQ(scene->betLevel(), 5);
    tap(controls->decreaseBtn);
    EXPECT_EQ(scene->betLevel(), 7);
    EXPECT_EQ(controls->betAmount->text(), "750");

    scene->setGameReady(false);
    tap(controls->increaseBtn);
    EXPECT_EQ(scene->betLevel(), 7);
    scene->setGameReady(true);
    // The game is made ready again first, so that only the mode can refuse this tap. At the top
    // level 7 an accepted increase would wrap to 5.
    scene->pushWonMode(slot_rules::Mode::Bonus);  // sticking-wilds bonus spins: no bet changes
    tap(controls->increaseBtn);
    EXPECT_EQ(scene->betLevel(), 7);
}

TEST_F(BottomBoxes, SpinWithTooFewCoinsDropsToTheHighestAffordableLevel) {
    globals().appdata.coins = 15;
    useOrdinaryOdds();
    ASSERT_TRUE(open());
    // Level 3 costs 50 and level 2 costs 20, both more than the 15 coins. Level 1 costs 10 and
    // leaves 5.
    controls->showBetLevel(3);  // bets 10, 20, 50 at levels 1-3
    tap(controls->spinBtn);
    EXPECT_EQ(scene->betLevel(), 1);
    EXPECT_EQ(controls->betAmount->text(), "10");
    EXPECT_DOUBLE_EQ(coins(), 5);
    // The same tap lowers the bet and starts the spin, so no second tap is needed.
    ASSERT_EQ(count("spinColumns"), 1);
    const auto* update = last("coinsAmountUpdate");
    ASSERT_NE(update, nullptr);
    EXPECT_EQ((*update)["str"], 5);
    EXPECT_EQ((*update)["animate"], "animate");
    // The stake is saved before the reels start.
    const auto saved = ctx().saves.readAppData("appdata");
    ASSERT_TRUE(saved);
    EXPECT_EQ((*saved)["coins"], 5);
}

TEST_F(BottomBoxes, CoinsBoxCountsToEveryCoinsAmountUpdate) {
    globals().appdata.coins = 800;
    ASSERT_TRUE(open());
    controls::Counter& box = *controls->coinsAmount;
    EXPECT_EQ(box.text()->text(), "800");
    ctx().bus.dispatchEvent("coinsAmountUpdate", {{"str", 1800}, {"animate", "animate"}});
    // Checked before any frame runs, because the count starts during the dispatch.
    EXPECT_TRUE(box.counting());
    // The gap of 1000 is counted in steps of 50. About 16 steps fit in a frame, so the second
    // frame finishes and the third is spare.
    frames(3);  // 20 steps of 1 ms
    EXPECT_FALSE(box.counting());
    EXPECT_EQ(box.text()->text(), "1.800");
    ctx().bus.dispatchEvent("coinsAmountUpdate", {{"str", "2500"}});  // decimal text, at once
    EXPECT_EQ(box.text()->text(), "2.500");
    ctx().bus.dispatchEvent("coinsAmountUpdate", {{"str", "lots"}});  // unreadable: logged, kept
    EXPECT_EQ(box.text()->text(), "2.500");
    EXPECT_FALSE(logged.empty());
}

TEST_F(BottomBoxes, TouchingTheCoinsBoxOrTheRubiesBoxOpensTheCoinStore) {
    ASSERT_TRUE(open());
    int opens = 0;
    ctx().openCoinStore = [&opens] { ++opens; };
    ASSERT_NE(scene->rubies(), nullptr);
    const struct {
        const char* name;
        const qe::DisplayObject* box;
    } boxes[] = {{"coins box", controls->coinsGroup}, {"rubies box", scene->rubies()->group()}};
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.name);
        // The counter runs on across both boxes, so each is compared with the value before its own
        // tap, which must open the store exactly once.
        const int before = opens;
        tap(b.box);
        frames(1);
        EXPECT_EQ(opens, before + 1);
    }
}

}  // namespace
}  // namespace game::slot::test
