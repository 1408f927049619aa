// The machine's features played on the real scene: the sticking wilds' spins and held wilds,
// the moving wilds' steps, the scatter pick by keyboard, the bonus-game seam, the faults that
// must not lose a win, and waits that must not hang.
#include "game/slot/modes/feature_modes.h"

#include <gtest/gtest.h>

#include "engine/display/factory.h"
#include "engine/input/input.h"
#include "game/bonusgames/bonus_games.h"
#include "game/celebrations/bonus_window.h"
#include "game/core/context/context.h"
#include "game/core/ui/strings.h"
#include "game/slot/controls/controls.h"
#include "game/slot/modes/scatter_pick_game.h"
#include "game/slot/rubies/rubies_box.h"
#include "game/slot/top_menu/top_menu.h"
#include "game/slot/wins/win_display.h"
#include "game/slot_rules/reel_timing.h"
#include "game/slot_rules/rubies.h"
#include "tests/game/slot/slot_fixture.h"

namespace game::slot::test {
namespace {

using slot_rules::Mode;

class FeatureModesTest : public SlotFixture {
protected:
    void SetUp() override {
        SlotFixture::SetUp();
        watched.insert(watched.end(), {"animationComplete", "bonus_began", "bonusWindowShowed", "levelUp"});
        useOrdinaryOdds();
    }
    void key(const std::string& name) {
        app->input().queueKey(name, qe::KeyPhase::Down);
        frames(1);
        app->input().queueKey(name, qe::KeyPhase::Up);
        frames(1);
    }
    // A spin as the player starts it (Space), run until the next one may start.
    void spin() {
        key("space");
        runUntilIdle();
    }
    void clearScripts() {
        for (int c = 1; c <= 5; ++c) scriptColumn(c, {});
    }
    // One spin that lands three of `symbol` on columns 1, 3 and 5 (top, middle, bottom row).
    void spinThree(int symbol) {
        scriptColumn(1, {symbol, 0, 0});
        scriptColumn(3, {0, symbol, 0});
        scriptColumn(5, {0, 0, symbol});
        spin();
        clearScripts();
    }
    [[nodiscard]] int count(const std::string& name) const {
        int n = 0;
        for (const auto& e : events)
            if (e.value("name", "") == name) ++n;
        return n;
    }
    [[nodiscard]] int symbolAt(int column, int row) { return scene->wins().lastWindow().at(column, row); }
    [[nodiscard]] std::string topText() { return scene->topMenu().text(); }
    // Until the bonus intro waits for its start, then Space opens it.
    void startIntro() {
        advance(9000);
        EXPECT_FALSE(count("animationComplete")) << "the intro waits for the player";
        key("space");
        advance(1500);
    }
};

TEST_F(FeatureModesTest, StickingWildsGiveFifteenSpinsForFourAndTenMoreForThreeAndHoldTheirWilds) {
    ASSERT_TRUE(openScene());
    const int bonus = position("bonus"), wild = position("wild");
    scriptColumn(1, {bonus, 0, 0});
    scriptColumn(2, {0, bonus, 0});
    scriptColumn(3, {0, 0, bonus});
    scriptColumn(4, {bonus, 0, 0});
    spin();
    ASSERT_TRUE(scene->gVariables().mode.is(Mode::Bonus));
    EXPECT_EQ(scene->gModes().bonus->spins, 15);  // 10 + 5 for the fourth
    startIntro();
    EXPECT_EQ(count("animationComplete"), 1);
    EXPECT_EQ(count("bonus_began"), 1);
    EXPECT_EQ(topText(), "15 spins left");

    // Spin 1: a wild lands in column 2 and is held; the evaluation pauses 200 ms for its flash.
    clearScripts();
    scriptColumn(2, {0, wild, 0});
    const double pause = scene->definition().machineOptions.delayBetweenPlays;
    spin();
    EXPECT_EQ(scene->gModes().bonus->spins, 14);
    EXPECT_EQ(topText(), "14 spins left");
    EXPECT_EQ(scene->gModes().bonus->held.count(), 1u);
    EXPECT_DOUBLE_EQ(scene->definition().machineOptions.delayBetweenPlays, pause);  // raised and lowered again

    // Spins 2 and 3: nothing scripted; the held wild keeps its place and counts every spin.
    clearScripts();
    for (int k = 0; k < 2; ++k) {
        spin();
        EXPECT_EQ(symbolAt(2, 2), wild) << k;
    }
    // A second wild joins: both are held.
    scriptColumn(4, {wild, 0, 0});
    spin();
    EXPECT_EQ(scene->gModes().bonus->held.count(), 2u);
    EXPECT_EQ(symbolAt(2, 2), wild);
    EXPECT_EQ(symbolAt(4, 1), wild);

    // Three bonus symbols during the bonus: 10 more spins, and the intro opens by itself.
    clearScripts();
    scriptColumn(1, {bonus, 0, 0});
    scriptColumn(3, {0, 0, bonus});
    scriptColumn(5, {0, bonus, 0});
    const int before = scene->gModes().bonus->spins;
    spin();
    EXPECT_EQ(scene->gModes().bonus->spins, before - 1 + 10);  // the spin itself took one
    EXPECT_EQ(scene->gVariables().mode.size(), 2u) << "a bonus won in the bonus only adds spins";
    advance(10000);
    EXPECT_EQ(count("bonus_began"), 2) << "no Tap to start during bonus play";
    clearScripts();

    // Play every spin left; the bonus ends, pays its win once and leaves the wilds as ordinary cells.
    const double coins = ctx().wallet.coins();
    while (scene->gVariables().mode.is(Mode::Bonus) && scene->gModes().bonus->spins >= 0) spin();
    const double win = scene->gVariables().winAmount;
    EXPECT_TRUE(scene->gVariables().mode.isRegular());
    EXPECT_TRUE(scene->gModes().bonus->held.empty());
    EXPECT_DOUBLE_EQ(ctx().wallet.coins(), coins + win);
    EXPECT_EQ(topText(), "Bonus pays " + creator::amountText(win));
    advance(7000);
    EXPECT_EQ(count("bonusWindowShowed"), 1);
}

// The flash of the held wilds when a new one joins: seen over the wild's cell, or, with reduced
// motion, skipped; the wild is held, the pause and the spin's win are the same either way.
class HeldWildFlash : public FeatureModesTest, public ::testing::WithParamInterface<bool> {};

TEST_P(HeldWildFlash, ShowsUnlessMotionIsReducedAndLeavesTheSpinAsItIs) {
    const bool reduced = GetParam();
    ctx().preferences.reducedMotion = reduced;
    ASSERT_TRUE(openScene());
    const int bonus = position("bonus"), wild = position("wild");
    const int cherry = position("cherry"), lemon = position("lemon"), bell = position("bell"),
              seven = position("seven");
    scriptColumn(1, {bonus, 0, 0});
    scriptColumn(2, {0, bonus, 0});
    scriptColumn(3, {0, 0, bonus});
    spin();
    ASSERT_TRUE(scene->gVariables().mode.is(Mode::Bonus));
    startIntro();
    // A lone wild in column 2 that completes no payline.
    scriptColumn(1, {cherry, lemon, cherry});
    scriptColumn(2, {bell, wild, bell});
    scriptColumn(3, {seven, seven, seven});
    const double pause = scene->definition().machineOptions.delayBetweenPlays;
    const double winBefore = scene->gVariables().winAmount;
    key("space");
    for (int k = 0; k < 600 && !scene->spin().spinSettled; ++k) frames(1);
    ASSERT_TRUE(scene->spin().spinSettled);
    const auto& o = scene->definition().machineOptions;
    const int x = static_cast<int>(o.placeX + (o.picsSize + o.spaceX) + o.picsSize / 2);
    const int y = static_cast<int>(o.paddingFromTop + o.spaceY + (o.picsSize + o.spaceY) + o.picsSize / 2);
    advance(100);  // the flash at its brightest
    const qe::Color during = pixelAt(x, y);
    advance(250);  // over
    const qe::Color after = pixelAt(x, y);
    const bool flashed = during.r != after.r || during.g != after.g || during.b != after.b;
    EXPECT_EQ(flashed, !reduced);
    runUntilIdle();
    EXPECT_EQ(symbolAt(2, 2), wild);
    EXPECT_EQ(scene->gModes().bonus->held.count(), 1u);
    EXPECT_DOUBLE_EQ(scene->definition().machineOptions.delayBetweenPlays, pause);
    EXPECT_TRUE(scene->wins().lastEvaluation().lineWins.empty());
    EXPECT_DOUBLE_EQ(scene->gVariables().winAmount, winBefore);
    EXPECT_EQ(scene->gModes().bonus->spins, 9);
}

std::string motionName(const ::testing::TestParamInfo<bool>& p) { return p.param ? "Reduced" : "Full"; }

INSTANTIATE_TEST_SUITE_P(MotionSetting, HeldWildFlash, ::testing::Bool(), motionName);

TEST_F(FeatureModesTest, MovingWildsStepDownAndEndWhenNoneIsLeft) {
    definition["modes"]["bonus"] = {{"type", "moving wilds"}, {"spins", 1}, {"oddsForWilds", 100}, {"spinDelay", 300}};
    // Wilds may be forced onto the reels only when a bucket lists them.
    definition["odds"]["values"]["50"].push_back(position("wild"));
    ASSERT_TRUE(openScene());
    // Only the bonus cells turn wild: every drawn wild is refused (oddsForWilds 100).
    const int bonus = position("bonus"), wild = position("wild");
    const int cherry = position("cherry"), lemon = position("lemon");
    for (int c = 1; c <= 5; ++c) scriptColumn(c, {cherry, lemon, cherry});
    scriptColumn(1, {bonus, lemon, cherry});
    scriptColumn(3, {cherry, bonus, cherry});
    scriptColumn(5, {cherry, lemon, bonus});
    spin();
    ASSERT_TRUE(scene->gVariables().mode.is(Mode::Bonus));
    EXPECT_EQ(topText(), "BONUS");
    startIntro();
    advance(2000);  // the bonus cells fade into wilds; spins is 1, so they stay for the next spin
    EXPECT_EQ(topText(), "Spin until no wilds on screen");
    EXPECT_EQ(scene->gModes().bonus->oddsForWilds, 100);
    clearScripts();
    // Each spin: the wilds are held, the others spin, then every cell steps down one row.
    spin();
    advance(2000);
    EXPECT_TRUE(scene->gVariables().mode.is(Mode::Bonus));
    int wilds = 0;
    const auto& o = scene->definition().machineOptions;
    for (const Column& col : scene->reels().columns())
        for (const Cell* c : scene->reels().windowCells(col))
            if (c->type == wild) {
                ++wilds;
                EXPECT_GE(slot_rules::windowRow(o, c->y), 2) << "every wild stepped down a row";
            }
    EXPECT_EQ(wilds, 2) << "the bottom-row wild of column 5 has left the window";
    // Two more spins take the wilds out of the window and the feature ends.
    for (int k = 0; k < 3 && scene->gVariables().mode.is(Mode::Bonus); ++k) {
        spin();
        advance(2000);
    }
    EXPECT_TRUE(scene->gVariables().mode.isRegular());
    EXPECT_GE(count("modeSetToRegular"), 1);
}

TEST_F(FeatureModesTest, ScatterPickByKeyboardPaysItsPicksAndRestoresTheCells) {
    ASSERT_TRUE(openScene());
    const int scatter = position("scatter");
    spinThree(scatter);
    ASSERT_TRUE(scene->gVariables().mode.is(Mode::Scatter));
    const double coins = ctx().wallet.coins();
    const double spinWin = scene->gVariables().winAmount;
    advance(7000);  // the scatter show, then the first stage's boxes
    ScatterPickGame* pick = scene->features().scatterPick();
    ASSERT_NE(pick, nullptr);
    ASSERT_EQ(pick->boxes().size(), 4u);  // three scatters and one more
    EXPECT_EQ(topText(), "Pick a scatter to win the secret prize!");
    // The focus starts on the first box; the arrows move it among the closed boxes.
    const int first = pick->focus();
    ASSERT_GE(first, 0);
    key("right");
    EXPECT_NE(pick->focus(), first);
    key("left");
    EXPECT_EQ(pick->focus(), first);
    // Stage 1 has no wrong box: Space picks a valued one.
    key("space");
    EXPECT_GT(pick->picked(), 0);
    // Pick the first focused box at every stage until a wrong one ends the game.
    double picked = pick->picked();
    for (int stage = 2; stage <= 10 && scene->features().scatterPick(); ++stage) {
        advance(4000);
        ScatterPickGame* p = scene->features().scatterPick();
        if (!p) break;
        EXPECT_EQ(p->stage(), stage);
        int wrong = 0;
        for (const auto& b : p->boxes()) wrong += b.wrong;
        const int expected[] = {0, 0, 1, 2, 2, 3, 3, 4, 4, 4, 4};
        EXPECT_EQ(wrong, expected[stage]) << stage;
        key("enter");
        picked = p->picked();
    }
    advance(4000);
    EXPECT_TRUE(scene->gVariables().mode.isRegular());
    EXPECT_DOUBLE_EQ(ctx().wallet.coins(), coins + spinWin + picked);
    // Every window cell is back.
    advance(1200);
    for (const Column& col : scene->reels().columns())
        for (const Cell* c : scene->reels().windowCells(col)) {
            EXPECT_TRUE(c->pic->isVisible);
            EXPECT_FLOAT_EQ(c->pic->alpha, 1.f);
        }
    EXPECT_EQ(topText(), "Game pays " + creator::amountText(scene->gVariables().winAmount));
}

// A bonus game plugged into the seam: it pays 500 after a winning spin of 50.
TEST_F(FeatureModesTest, ABonusGameWinJoinsTheSpinsWinAndIsPaidOnce) {
    definition["modes"]["bonus"] = {{"type", "pickone"}};
    int shown = 0;
    bonusgames::registry(ctx()).add("pickone", [&shown](Context& c, qe::Group& parent, const bonusgames::GModes& g,
                                                       int betLevel, int hits) -> qe::Group* {
        ++shown;
        EXPECT_NE(g.bonus, nullptr);
        EXPECT_EQ(betLevel, 1);
        EXPECT_EQ(hits, 3);
        // Once it has begun, the game ends a little later with 500.
        c.bus.addRuntimeListener("bonus_began", [&c](creator::Event&) {
            c.timers.performWithDelay(3000, [&c](const qe::TimerEvent&) {
                c.bus.dispatchEvent("pickone_finished", {{"win", 500}});
            });
        });
        return qe::newGroup(parent);
    });
    ASSERT_TRUE(openScene());
    const int bonus = position("bonus"), cherry = position("cherry");
    scriptColumn(1, {bonus, cherry, 0});
    scriptColumn(2, {0, cherry, 0});
    scriptColumn(3, {0, cherry, bonus});
    scriptColumn(5, {bonus, 0, 0});
    const double before = ctx().wallet.coins();
    spin();
    clearScripts();
    EXPECT_DOUBLE_EQ(scene->gVariables().winAmount, 50);
    EXPECT_DOUBLE_EQ(ctx().wallet.coins(), before - 10) << "the spin's win waits for the feature";
    startIntro();
    advance(12000);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(scene->gVariables().mode.isRegular());
    EXPECT_DOUBLE_EQ(ctx().wallet.coins(), before - 10 + 550);
    EXPECT_EQ(topText(), "Game pays 550");
}

// Until a game is built the intro ends the bonus with 0, and a win of 0 shows no gamble buttons.
TEST_F(FeatureModesTest, AMissingBonusGameEndsTheBonusWithNothingAndNoGamble) {
    definition["modes"]["bonus"] = {{"type", "highlow"}};
    definition["modes"]["bonusTable"]["values"] = {2, 3, 5};
    ASSERT_TRUE(openScene());
    const int bonus = position("bonus");
    spinThree(bonus);
    startIntro();
    advance(10000);
    EXPECT_TRUE(scene->gVariables().mode.isRegular());
    EXPECT_FALSE(scene->controls()->doubleGroup->isVisible);
    bool logged0 = false;
    for (const auto& line : logged) logged0 = logged0 || line.find("no bonus game \"highlow\"") != std::string::npos;
    EXPECT_TRUE(logged0);
}

TEST_F(FeatureModesTest, ClosingDuringAFeatureOrAFlightCreditsWhatWasWon) {
    ASSERT_TRUE(openScene());
    const int bonus = position("bonus");
    spinThree(bonus);
    scene->setWinAmount(120);  // what the feature has won so far
    // A spin starts, its rubies are in the air, and the program closes.
    const double rubies = ctx().wallet.rubies();
    const double coins = ctx().wallet.coins();
    scene->rubies()->flyRubies(8, 400, 290, RubySizing::UniSize);
    EXPECT_TRUE(scene->rubies()->flying());
    ctx().bus.dispatchEvent("gameClosing");
    EXPECT_DOUBLE_EQ(ctx().wallet.coins(), coins + 120);
    EXPECT_DOUBLE_EQ(ctx().wallet.rubies(), rubies + 8);
    // Nothing is paid twice.
    ctx().bus.dispatchEvent("gameClosing");
    EXPECT_DOUBLE_EQ(ctx().wallet.coins(), coins + 120);
    EXPECT_DOUBLE_EQ(ctx().wallet.rubies(), rubies + 8);
}

TEST_F(FeatureModesTest, AWaitForACelebrationThatWasTakenAwayStillComesBack) {
    ASSERT_TRUE(openScene());
    const int scatter = position("scatter");
    spinThree(scatter);
    ASSERT_TRUE(scene->celebrations().hasSpecWinGroup());
    // Something takes the scatter show off the screen before it ends.
    for (auto& h : scene->celebrations().specWinGroups())
        if (qe::Group* g = h.get()) g->removeSelf();
    advance(8000);
    ASSERT_NE(scene->features().scatterPick(), nullptr) << "the pick game starts all the same";
    EXPECT_FALSE(scene->celebrations().hasSpecWinGroup());
}

TEST_F(FeatureModesTest, RubiesFlyOnEverySpinAndTwoLevelsFromOneCredit) {
    ASSERT_TRUE(openScene());
    scene->setBetLevel(4);
    auto& g = globals();
    // Thresholds close together: one credit of 8 rubies passes two of them.
    g.nextLevel.update = [](int level) { return level * 3.0; };
    g.nextLevel.prevRubies = 0;
    g.nextLevel.nextRubies = 3;
    g.level = g.appdata.level = 1;
    const double rubies = ctx().wallet.rubies();
    scene->rubies()->flyRubies(slot_rules::spinRubies(4), 400, 290, RubySizing::UniSize);
    frames(1);
    int flying = 0;
    for (int i = 0; i < scene->layers().frontGroup->numChildren(); ++i)
        if (auto* img = dynamic_cast<qe::Image*>(scene->layers().frontGroup->child(i));
            img && img->path().find("ruby.png") != std::string::npos)
            ++flying;
    EXPECT_EQ(flying, 4) << "8 rubies show as 4";
    advance(1200);
    EXPECT_DOUBLE_EQ(ctx().wallet.rubies(), rubies + 8);
    EXPECT_FALSE(scene->rubies()->flying());
    advance(2000);  // the bar fills, levels, refills and levels again
    EXPECT_EQ(g.level, 3);
    EXPECT_EQ(count("levelUp"), 2);
}

// A level reached during the bonus spins is celebrated only once the feature-finished window
// has shown.
TEST_F(FeatureModesTest, ALevelReachedDuringABonusWaitsForTheFeatureFinishedWindow) {
    ASSERT_TRUE(openScene());
    const int bonus = position("bonus");
    spinThree(bonus);
    startIntro();
    ASSERT_TRUE(scene->gVariables().mode.is(Mode::Bonus));
    auto& g = globals();
    const int level = g.level;
    g.nextLevel.update = [](int l) { return l * 1e6; };
    g.nextLevel.nextRubies = ctx().wallet.rubies() + 1;  // the next spin's rubies reach it
    spin();
    advance(1500);
    EXPECT_EQ(g.level, level + 1);
    EXPECT_TRUE(scene->rubies()->hasLeveled().has_value()) << "pending while the bonus runs";
    EXPECT_EQ(scene->rubies()->levelUpTo(), level + 1);
    while (scene->gVariables().mode.is(Mode::Bonus)) {
        spin();
        EXPECT_TRUE(scene->rubies()->hasLeveled().has_value());
    }
    advance(3000);  // the feature-finished window is still up
    EXPECT_EQ(count("bonusWindowShowed"), 0);
    EXPECT_TRUE(scene->rubies()->hasLeveled().has_value());
    advance(4000);
    EXPECT_EQ(count("bonusWindowShowed"), 1);
    EXPECT_FALSE(scene->rubies()->hasLeveled().has_value()) << "celebrated after the window";
}

}  // namespace
}  // namespace game::slot::test
