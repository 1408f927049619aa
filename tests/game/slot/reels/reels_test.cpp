/*
 * Checks a spin from start to rest: when each column is told to stop, which sound it plays at
 * rest, where its cells land and which symbols may stand close together. Each test changes the
 * definition, opens the scene, starts a spin and runs frames until the reels rest, then compares
 * what the fixture recorded with times computed from machineOptions. Definition changes have to
 * come before openScene, scripted columns after it. Recorded times are samples taken once per
 * frame, so they are compared within a frame or two.
 */
#include "game/slot/reels/reels.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "game/slot/modes/feature_modes.h"
#include "game/slot_rules/slot_definition.h"
#include "tests/game/slot/slot_fixture.h"

namespace game::slot::test {
namespace {

// The usual tolerance on stop times: a column that falls due between two frames is told on the
// later one, so its recorded time lies in [due, due + kStep).
constexpr double kStep = qe::App::kStepMs;

class Reels : public SlotFixture {
protected:
    // Screen point at the centre of a column's middle window row.
    void touchColumn(int c) {
        const auto& o = scene->definition().machineOptions;
        const float x = scene->layers().rowsGroup->x + static_cast<float>(scene->reels().column(c).x(o));
        const float y = scene->layers().rowsGroup->y + static_cast<float>(o.rowStep() * 1 + o.picsSize / 2);
        // The tap is only queued here; it takes a frame to reach the scene.
        app->input().queueTap(x, y);
    }
    // Gives the first matching sound's time, or -1 when the column has not played it. A column can
    // play two sounds at one rest, so the name is needed as well as the column.
    [[nodiscard]] double restedAt(int c, const std::string& sound) const {
        for (const auto& s : stopSounds)
            if (s.column == c && s.sound == sound) return s.atMs;
        return -1;
    }
};

TEST_F(Reels, ColumnsStopInTurnAndCellsLandOnRowPositions) {
    useOrdinaryOdds();
    ASSERT_TRUE(openScene());
    withoutShows();
    const auto& o = scene->definition().machineOptions;
    const double t0 = app->clock().nowMs();
    scene->startSpin();
    // startSpin changes these flags at once, before any frame has run.
    EXPECT_TRUE(scene->spin().spinInProgress);
    EXPECT_FALSE(scene->spin().spinSettled);
    EXPECT_FALSE(scene->gVariables().isGameReady);
    runUntilReady();
    for (int c = 1; c <= 5; ++c) {
        // Column 1 is due after stopDelay alone, column 3 two stopSpeed later. toldAt starts at
        // index 0, hence c - 1.
        const double due = t0 + o.stopDelay + (c - 1) * o.stopSpeed;
        EXPECT_GE(toldAt[c - 1], due) << "column " << c;
        EXPECT_LT(toldAt[c - 1], due + kStep) << "column " << c;
    }
    // Every column played its own "reel_stop", in column order.
    ASSERT_EQ(stopSounds.size(), 5u);
    for (int c = 1; c <= 5; ++c) {
        EXPECT_EQ(stopSounds[c - 1].column, c);
        EXPECT_EQ(stopSounds[c - 1].sound, "reel_stop");
    }
    for (const Column& col : scene->reels().columns()) {
        EXPECT_EQ(col.imgs.size(), 12u);
        EXPECT_FLOAT_EQ(col.group->y, 0) << "the bounce returned";
        for (const Cell& cell : col.imgs) {
            // A cell resting between two rows would give a fraction here, such as 1.5.
            const double rows = cell.y / o.rowStep();
            EXPECT_DOUBLE_EQ(rows, std::round(rows)) << "column " << col.i << " cell " << cell.n;
            EXPECT_EQ(cell.stop, CellStop::Stopped);
            EXPECT_FLOAT_EQ(cell.pic->y, static_cast<float>(cell.y + (cell.rubyPic ? o.picsSize / 2 : 0)));
        }
        // The window holds exactly one cell per row.
        EXPECT_EQ(scene->reels().windowCells(col).size(), static_cast<size_t>(o.rowsAmount));
    }
    EXPECT_TRUE(scene->spin().spinSettled);
    EXPECT_TRUE(scene->gVariables().isGameReady);
}

TEST_F(Reels, TouchingAColumnStopsItEarlyOncePerSpin) {
    useOrdinaryOdds();
    ASSERT_TRUE(openScene());
    const auto& o = scene->definition().machineOptions;
    const double t0 = app->clock().nowMs();
    scene->startSpin();
    advance(100);
    const double touched = app->clock().nowMs();
    touchColumn(3);
    advance(200);
    touchColumn(3);  // a second touch in the same spin does nothing
    runUntilReady();
    // Delivered on the frame after the tap was queued, then defaultStopButtonDelayTime.
    EXPECT_GE(toldAt[2], touched + o.defaultStopButtonDelayTime);
    // Two frames of slack: one for the tap's delivery, one because the delay may end between
    // frames.
    EXPECT_LE(toldAt[2], touched + o.defaultStopButtonDelayTime + 2 * kStep);
    EXPECT_LT(toldAt[2], toldAt[0]) << "column 3 stopped before column 1";
    EXPECT_GE(toldAt[0], t0 + o.stopDelay);
    EXPECT_LT(toldAt[0], t0 + o.stopDelay + kStep);
    // Index 3 is column 4, due three stopSpeed after column 1; the touch on column 3 must not pull
    // it forward.
    EXPECT_GE(toldAt[3], t0 + o.stopDelay + 3 * o.stopSpeed) << "other columns keep their times";
}

TEST_F(Reels, StopRequestAfterEnoughMovementUsesTheShortDelay) {
    useOrdinaryOdds();
    ASSERT_TRUE(openScene());
    const auto& o = scene->definition().machineOptions;
    scene->startSpin();
    // 400 points at 20 per frame: 20 frames.
    frames(21);
    // The short delay depends on this much movement, so the test stops here if the column has not
    // covered it.
    ASSERT_GE(scene->reels().column(5).totMovement, o.pxToSpinBeforeStop);
    const double asked = app->clock().nowMs();
    // Asked for directly and not by a tap, so no frame goes to delivery and one kStep of slack is
    // enough below.
    scene->scheduleStop(5);
    runUntilReady();
    EXPECT_GE(toldAt[4], asked + o.afterStopButtonDelayTime);
    EXPECT_LT(toldAt[4], asked + o.afterStopButtonDelayTime + kStep);
}

// Two bonus symbols in columns 1 and 2 slow down the later columns: column j stops at
// A + A x 0.2 x (j - 2) after column 2 came to rest; every later column at rest renews it.
TEST_F(Reels, TwoBonusSymbolsStartTheAnticipation) {
    struct Case {
        std::vector<int> touched;  // columns stopped early by a touch
        int column;                // the column whose stop is measured
        double factor;             // its delay after column 2's rest, in A
    };
    // The factor is 1 + 0.2 x (column - 2): 1.2 for column 3, 1.4 for 4, 1.6 for 5. Columns before
    // the measured one are touched so that they stop early and their rest doesn't renew the delay.
    const Case cases[] = {{{}, 3, 1.2}, {{3}, 4, 1.4}, {{3, 4}, 5, 1.6}};
    for (const Case& c : cases) {
        // Each case needs a fresh app, clock and definition. Tearing down first keeps the calls
        // paired with the framework's own SetUp before the test and TearDown after it.
        TearDown();
        SetUp();
        useOrdinaryOdds();
        ASSERT_TRUE(openScene());
        const auto& o = scene->definition().machineOptions;
        const int bonus = position("bonus");
        // Only the middle row is forced. openScene sizes the script table, so this has to follow
        // it.
        scriptColumn(1, {0, bonus, 0});
        scriptColumn(2, {0, bonus, 0});
        scene->startSpin();
        advance(100);
        for (int t : c.touched) touchColumn(t);
        runUntilReady();
        EXPECT_EQ(restedAt(1, "scatter_wild_bonus1") >= 0, true);
        const double r2 = restedAt(2, "ascending_reel1");
        ASSERT_GE(r2, 0) << "column 2 starts the anticipation";
        EXPECT_EQ(restedAt(2, "scatter_wild_bonus1"), r2);
        const double a = o.reelBonusSpinAnticipationTime;
        const double due = r2 + a * c.factor;
        EXPECT_GE(toldAt[c.column - 1], due) << "column " << c.column;
        EXPECT_LT(toldAt[c.column - 1], due + kStep) << "column " << c.column;
        if (c.touched.empty()) {
            // Column 3 at rest renews it: column 4 at 1.2 A after column 3.
            const double r3 = restedAt(3, "ascending_reel1");
            ASSERT_GE(r3, 0);
            // Counted from column 3, column 4 is the next one: 1 + 0.2 x (4 - 3) = 1.2, no longer
            // the 1.4 it had from column 2.
            EXPECT_GE(toldAt[3], r3 + 1.2 * a);
            EXPECT_LT(toldAt[3], r3 + 1.2 * a + kStep);
        }
    }
}

TEST_F(Reels, StopButtonLeavesOneSoundForTheLastColumn) {
    useOrdinaryOdds();
    ASSERT_TRUE(openScene());
    scene->startSpin();
    advance(1000);  // columns 1 and 2 are stopping or at rest
    ASSERT_FALSE(scene->reels().column(1).isSpin);
    ASSERT_FALSE(scene->reels().column(2).isSpin);
    // Columns stopped before the button may have sounded already; only sounds after this count are
    // examined.
    const size_t before = stopSounds.size();
    scene->stopAll();
    runUntilReady();
    std::vector<StopSound> after(stopSounds.begin() + static_cast<std::ptrdiff_t>(before), stopSounds.end());
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].sound, "reel_stop");
    // The sound setting must be back at All once the reels rest, or the limit to one sound would
    // outlast its spin.
    for (const Column& col : scene->reels().columns()) EXPECT_EQ(col.playSound.kind, PlaySound::Kind::All);
}

// A scatter, bonus or ruby never stands within three cells of another of the three.
TEST_F(Reels, SpecialSymbolsKeepTheirSpacing) {
    definition["odds"] = {{"references", {0, 30}}, {"values", {{"0", {1, 2}}, {"30", {6, 7, 8}}}}};
    ASSERT_TRUE(openScene());
    auto special = [&](int p) {
        const auto k = scene->definition().symbol(p).kind;
        return k == slot_rules::SymbolKind::Scatter || k == slot_rules::SymbolKind::Bonus ||
               k == slot_rules::SymbolKind::Ruby;
    };
    int specials = 0;
    // The cells are examined before each spin, so the first round covers the columns as the scene
    // opened them.
    for (int spin = 0; spin < 12; ++spin) {
        for (const Column& col : scene->reels().columns()) {
            for (size_t i = 0; i < col.imgs.size(); ++i) {
                if (!special(col.imgs[i].neverChangingTypeTable)) continue;
                ++specials;
                // Looks back at most three cells and not past the first: for i = 1 only cell 0 is
                // compared.
                for (size_t k = 1; k <= 3 && k <= i; ++k)
                    EXPECT_FALSE(special(col.imgs[i - k].type)) << "column " << col.i << " cells " << i + 1 << ", " << i + 1 - k;
            }
        }
        scene->startSpin();
        runUntilReady();
    }
    // Without enough special symbols the spacing check above would pass without having compared
    // anything.
    EXPECT_GT(specials, 50) << "the odds favour special symbols";
}

}  // namespace
}  // namespace game::slot::test

namespace game::slot::test {
namespace {

TEST_F(Reels, AMovingWildAboveTheWindowIsReplacedWhenItsColumnRests) {
    definition["odds"] = {{"references", {0, 50}}, {"values", {{"0", {1, 2}}, {"50", {2, 3, 5}}}}};
    auto& bonus = definition["modes"]["bonus"];
    bonus["type"] = "moving wilds";
    bonus["oddsForWilds"] = 100;  // no new wild is drawn during the bonus
    bonus["spinDelay"] = 300;
    ASSERT_TRUE(openScene());
    withoutShows();
    scene->pushWonMode(slot_rules::Mode::Bonus);
    // Set after the mode is pushed, so that the wild placed by hand below is the only one to
    // account for.
    scene->features().setWildsOdds(100);
    const auto& o = scene->definition().machineOptions;
    const int wild = position("wild");
    scene->startSpin();
    // Between flagForStop and rest the cells already have their stopPos but are still moving,
    // which is the moment to plant the wild.
    Column& col = scene->reels().column(1);
    while (!col.flagForStop) frames(1);
    int placed = 0;
    for (Cell& cell : col.imgs) {
        // One row step above topYLimit is the place just over the window. The positions are
        // doubles, hence the tolerance.
        if (std::abs(cell.stopPos - (o.topYLimit - o.rowStep())) < 1e-6) {
            cell.type = cell.neverChangingTypeTable = wild;
            ++placed;
        }
    }
    ASSERT_EQ(placed, 1);
    while (!col.atRest()) frames(1);
    int above = 0;
    for (const Cell& cell : col.imgs) {
        // At rest the cell's y is compared with the same place that stopPos named while it moved.
        if (std::abs(cell.y - (o.topYLimit - o.rowStep())) < 1e-6) {
            ++above;
            EXPECT_NE(cell.neverChangingTypeTable, wild);
        }
    }
    EXPECT_EQ(above, 1);
    // The wild is exchanged for another symbol; the column neither loses nor gains a cell.
    EXPECT_EQ(col.imgs.size(), 12u);
}

}  // namespace
}  // namespace game::slot::test
