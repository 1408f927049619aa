/*
 * Exercises the one button that spins, stops and runs autoplay, by pressing it on a virtual clock
 * and comparing the times of spin starts and evaluations. The button's face changes with the
 * state, so a press on one face is often released on another: a hold begins on spinBtn and ends on
 * autoplayBtn. Reels are scripted before the spin that needs them, and open() comes before any use
 * of scene or controls. From 800 coins at a bet of 10, the balance shows how many stakes were
 * taken.
 */
#include "game/core/records/save_files.h"
#include "game/core/ui/alerts.h"
#include "game/slot/modes/feature_modes.h"
#include "tests/game/slot/controls/controls_fixture.h"

namespace game::slot::test {
namespace {

class SpinControl : public ControlsFixture {
public:
    void SetUp() override {
        ControlsFixture::SetUp();
        // Copied before useOrdinaryOdds() replaces the odds, because the moving wilds test puts
        // the machine's own odds back.
        machineOdds = definition["odds"];
        useOrdinaryOdds();
    }
    nlohmann::json machineOdds;
    // Holds the spin button until autoplay starts.
    void holdForAutoplay() {
        // The finger is still down when this returns; a test that needs the release lifts
        // autoplayBtn, the face shown by then.
        press(controls->spinBtn);
        const double pressed = now();
        advance(scene->definition().machineOptions.autoSpinInitDelay);
        ASSERT_TRUE(scene->spin().spinButton.autoPlay);
        ASSERT_FALSE(spinsAt.empty());
        // Measures the first recorded spin, so no spin may have been recorded before this helper
        // runs.
        EXPECT_NEAR(spinsAt.front() - pressed, scene->definition().machineOptions.autoSpinInitDelay, qe::App::kStepMs);
    }
};

TEST_F(SpinControl, AShortTapStakesTheBetAndSpinsThenTheStopFaceShowsUntilTheReelsSettle) {
    ASSERT_TRUE(open());
    scriptNoWin();
    EXPECT_EQ(face(), "spin");
    tap(controls->spinBtn);
    ASSERT_EQ(spinsAt.size(), 1u);
    EXPECT_TRUE(scene->spin().spinInProgress);
    EXPECT_DOUBLE_EQ(coins(), 790);
    EXPECT_EQ(face(), "stop");
    EXPECT_FALSE(scene->spin().spinButton.hasTapped);
    EXPECT_FALSE(scene->spin().spinButton.autoPlay);
    // The stake leaves the coins before the reels start.
    ASSERT_GE(events.size(), 2u);
    // The two newest events, in order; the size check above makes the index valid.
    EXPECT_EQ(events[events.size() - 2]["name"], "coinsAmountUpdate");
    EXPECT_EQ(events.back()["name"], "spinColumns");

    runUntilReady();
    EXPECT_EQ(face(), "spin");
    EXPECT_EQ(spinsAt.size(), 1u);
    EXPECT_EQ(evaluatedAt.size(), 1u);
}

TEST_F(SpinControl, TapDuringASpinStopsEveryColumnAndTheButtonWaitsForTheSettling) {
    ASSERT_TRUE(open());
    scriptNoWin();
    tap(controls->spinBtn);
    frames(6);
    tap(controls->stopBtn);
    EXPECT_EQ(face(), "spin");
    EXPECT_TRUE(scene->spin().spinButton.hasTapped);
    // A column has either a pending stop timer or its stop flag already set, depending on how far
    // the stop has reached it.
    for (const Column& col : scene->reels().columns()) EXPECT_TRUE(ctx().timers.isRecorded(col.stopTimer) || col.flagForStop);
    tap(controls->spinBtn);  // taken by nothing: the stop is running
    EXPECT_EQ(spinsAt.size(), 1u);
    runUntilReady();
    EXPECT_FALSE(scene->spin().spinButton.hasTapped);
    // Still a single stake, 800 - 10: neither the stop nor the ignored tap cost anything.
    EXPECT_DOUBLE_EQ(coins(), 790);
}

TEST_F(SpinControl, HoldingStartsAutoplayWithItsFirstSpinAndTheReleaseStartsNothing) {
    ASSERT_TRUE(open());
    scriptNoWin();
    press(controls->spinBtn);
    // Two steps short of the delay, then three more steps, so the start is pinned to within a step
    // of its due time.
    advance(scene->definition().machineOptions.autoSpinInitDelay - 2 * qe::App::kStepMs);
    EXPECT_TRUE(spinsAt.empty());  // not yet
    EXPECT_FALSE(scene->spin().spinButton.autoPlay);
    advance(3 * qe::App::kStepMs);
    ASSERT_EQ(spinsAt.size(), 1u);
    EXPECT_TRUE(scene->spin().spinButton.autoPlay);
    EXPECT_EQ(face(), "autoplay");
    lift(controls->autoplayBtn);
    EXPECT_EQ(spinsAt.size(), 1u);
    EXPECT_DOUBLE_EQ(coins(), 790);

    // The loop: the next spin comes autoSpinWinDelay after the evaluation.
    while (spinsAt.size() < 2 && now() < 20000) frames(1);
    ASSERT_EQ(spinsAt.size(), 2u);
    ASSERT_GE(evaluatedAt.size(), 1u);
    EXPECT_NEAR(spinsAt[1] - evaluatedAt[0], scene->definition().machineOptions.autoSpinWinDelay, qe::App::kStepMs + 1);
    // The second autoplay spin takes its own stake: 800 - 2 x 10 = 780.
    EXPECT_DOUBLE_EQ(coins(), 780);
    EXPECT_EQ(face(), "autoplay");
}

TEST_F(SpinControl, AFingerThatMovesDuringTheHoldStartsNoAutoplay) {
    ASSERT_TRUE(open());
    press(controls->spinBtn);
    frames(10);
    // The move ends the hold, so even twice the delay brings no autoplay.
    touch(controls->spinBtn, qe::TouchPhase::Moved);
    advance(2 * scene->definition().machineOptions.autoSpinInitDelay);
    EXPECT_FALSE(scene->spin().spinButton.autoPlay);
    EXPECT_TRUE(spinsAt.empty());
}

TEST_F(SpinControl, HoldingDuringAMovingWildsBonusNeverStartsAutoplay) {
    auto& bonus = definition["modes"]["bonus"];
    bonus["type"] = "moving wilds";
    bonus["oddsForWilds"] = 60;
    bonus["spinDelay"] = 300;
    definition["odds"] = machineOdds;  // the feature needs wilds on the reels
    ASSERT_TRUE(open()) << (ctx().alerts.nalerts().empty() ? "" : ctx().alerts.nalerts().begin()->second.message);
    scene->pushWonMode(slot_rules::Mode::Bonus);
    scene->features().setBonusSpins(5);
    press(controls->spinBtn);
    advance(2 * scene->definition().machineOptions.autoSpinInitDelay);
    EXPECT_FALSE(scene->spin().spinButton.autoPlay);
    // The button is never released, so no tap can start a spin either.
    EXPECT_TRUE(spinsAt.empty());
}

TEST_F(SpinControl, PressingTheAutoplayButtonEndsAutoplayThenActsAsATap) {
    struct Case {
        const char* name;
        bool waitForRest;   // release when no spin runs
        int spinsAfter;     // spin starts counted after the release
        const char* faceAfter;
    };
    // Autoplay's own spin counts as 1. Released during it, the button stops that spin and the
    // count stays 1; released at rest, it starts a second spin and shows the stop face.
    const Case cases[] = {{"stops the running spin", false, 1, "spin"}, {"starts a new spin", true, 2, "stop"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh machine. The pair stays balanced, since the test framework's own
        // TearDown() matches the last SetUp().
        TearDown();
        SetUp();
        // Emptied by hand so that holdForAutoplay() measures this case's first spin and the counts
        // start at zero.
        spinsAt.clear();
        evaluatedAt.clear();
        events.clear();
        ASSERT_TRUE(open());
        scriptNoWin();
        holdForAutoplay();
        lift(controls->autoplayBtn);
        if (c.waitForRest) runUntilReady();
        // The first press of the hold already raises this event, so the check is for one more, not
        // for a total.
        const int cancels = count("cancelAutoPlay");
        press(controls->autoplayBtn);
        EXPECT_EQ(count("cancelAutoPlay"), cancels + 1);
        EXPECT_FALSE(scene->spin().spinButton.autoPlay);
        EXPECT_EQ(face(), "spin");
        EXPECT_FALSE(controls->autoPlayListening());
        // The release hits whatever face now shows in the same place.
        lift(controls->spinBtn);
        EXPECT_EQ(static_cast<int>(spinsAt.size()), c.spinsAfter);
        EXPECT_EQ(face(), c.faceAfter);
        if (!c.waitForRest) {
            EXPECT_TRUE(scene->isAnyColumnStopping() || scene->spin().spinButton.hasTapped);
        }
        // No autoplay spin follows.
        runUntilReady();
        // Gives a leftover autoplay timer time to fire, which would show up as an extra spin.
        advance(3000);
        EXPECT_EQ(static_cast<int>(spinsAt.size()), c.spinsAfter);
    }
}

TEST_F(SpinControl, FreeSpinsOfAStickingWildsBonusCostNothingAndCountDown) {
    globals().appdata.coins = 0;  // free spins never need coins
    ASSERT_TRUE(open());
    scene->pushWonMode(slot_rules::Mode::Bonus);
    scene->features().setBonusSpins(3);
    scene->setWinAmount(120);
    tap(controls->spinBtn);
    ASSERT_EQ(spinsAt.size(), 1u);
    EXPECT_DOUBLE_EQ(coins(), 0);
    // The count drops when the spin starts, not when it ends: 3 becomes 2 at once, and the menu
    // text follows.
    EXPECT_EQ(scene->gModes().bonus->spins, 2);
    EXPECT_EQ(scene->topMenu().text(), "2 spins left");
    EXPECT_DOUBLE_EQ(scene->gVariables().winAmount, 120);  // the feature's running total stays
    EXPECT_FALSE(controls->noCoinsGroup);
}

TEST_F(SpinControl, AnAutoplaySpinArrivingWhileSettlingIsIgnored) {
    ASSERT_TRUE(open());
    scriptNoWin();
    holdForAutoplay();
    while (!scene->spin().isSettling && now() < 20000) frames(1);
    ASSERT_TRUE(scene->spin().isSettling);
    // Sent by hand at the moment the reels are settling, when a second spin would overlap the
    // unfinished one.
    ctx().bus.dispatchEvent("autoPlay");
    EXPECT_EQ(spinsAt.size(), 1u);
}

TEST_F(SpinControl, AWinShowPausesAutoplayAndTheNextSpinFollowsItsEnd) {
    ASSERT_TRUE(open());
    for (int c = 1; c <= 3; ++c) scriptColumn(c, {1, 1, 1});  // five cherry lines: 25 x the bet
    scriptColumn(4, {2, 3, 2});
    scriptColumn(5, {3, 2, 3});
    holdForAutoplay();
    lift(controls->autoplayBtn);
    while (!scene->celebrations().hasSpecWinGroup() && now() < 20000) frames(1);
    ASSERT_TRUE(scene->celebrations().hasSpecWinGroup());
    EXPECT_EQ(scene->celebrations().activeSpecWinGroup(), "epicWin");
    EXPECT_FALSE(scene->spin().spinButton.autoPlay);  // paused while the show runs
    // Pausing must also drop the pending timer, or a spin could start underneath the show.
    EXPECT_FALSE(ctx().timers.isRecorded(controls->timer));
    while (scene->celebrations().hasSpecWinGroup() && now() < 60000) frames(1);
    ASSERT_FALSE(scene->celebrations().hasSpecWinGroup());
    const double closed = now();
    EXPECT_TRUE(scene->spin().spinButton.autoPlay);
    EXPECT_EQ(spinsAt.size(), 1u);
    while (spinsAt.size() < 2 && now() < closed + 5000) frames(1);
    ASSERT_EQ(spinsAt.size(), 2u);
    // The delay runs from the end of the show, not from the evaluation. Two steps are allowed
    // because the end is noticed only once per frame.
    EXPECT_NEAR(spinsAt[1] - closed, scene->definition().machineOptions.autoSpinWinDelay, 2 * qe::App::kStepMs);
    EXPECT_EQ(face(), "autoplay");
}

}  // namespace
}  // namespace game::slot::test
