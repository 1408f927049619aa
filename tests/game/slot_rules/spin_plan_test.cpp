#include "game/slot_rules/spin_plan.h"

#include <gtest/gtest.h>

#include "tests/game/slot_rules/fixture.h"

namespace game::slot_rules {
namespace {

MachineOptions options(double spinSpeed, double stopDelay, double stopSpeed, double anticipation) {
    MachineOptions o;
    o.picsSize = 76;
    o.spaceY = 4;
    o.spinSpeed = spinSpeed;
    o.stopDelay = stopDelay;
    o.stopSpeed = stopSpeed;
    o.reelBonusSpinAnticipationTime = anticipation;
    return o;
}

TEST(SpinPlan, FramesAndRowsOfAnUninterruptedSpin) {
    struct Case {
        double speed, delay, step;
        std::array<int, 5> frames, rows;
    };
    // 80-point rows. A stop at 600 ms fires in frame 36 (600 ms is exactly 36 frames); the
    // column then runs on to the next row position below, a whole row when it stands on one.
    const Case cases[] = {
        {20, 600, 260, {36, 52, 68, 83, 99}, {10, 14, 18, 21, 25}},
        {16, 600, 260, {36, 52, 68, 83, 99}, {8, 11, 14, 17, 20}},
        {40, 600, 260, {36, 52, 68, 83, 99}, {19, 27, 35, 42, 50}},
        {20, 700, 250, {42, 57, 72, 87, 102}, {11, 15, 19, 22, 26}},
        {80, 0, 0, {0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        const MachineOptions o = options(c.speed, c.delay, c.step, 900);
        const SpinPlan plan(o);
        for (int col = 1; col <= 5; ++col) {
            EXPECT_EQ(plan.stopFrame(col), c.frames[static_cast<size_t>(col - 1)]) << "speed " << c.speed << " column " << col;
            EXPECT_EQ(plan.rows(col), c.rows[static_cast<size_t>(col - 1)]) << "speed " << c.speed << " column " << col;
        }
    }
    // A spin started from a key moves in the frame that delivers it too.
    const SpinPlan byKey(options(20, 600, 260, 900), true);
    EXPECT_EQ(byKey.stopFrame(1), 37);
    EXPECT_EQ(byKey.rows(1), 10);
    EXPECT_EQ(rowsForStopFrame(options(20, 0, 0, 0), 4), 2);  // exactly on a row: one further
    EXPECT_EQ(restFrame(options(20, 0, 0, 0), 10), 40);
}

TEST(SpinPlan, TwoBonusSymbolsHoldTheLaterColumnsBack) {
    const MachineOptions o = options(20, 600, 260, 900);
    SpinPlan plan(o);
    plan.rested(1, 1, 0);
    EXPECT_EQ(plan.rows(3), 18);  // one bonus symbol changes nothing
    plan.rested(2, 1, 0);
    // Column 2 rests after 14 rows, 14 x 80 / 20 = 56 frames: the later
    // columns stop 1.2 A, 1.4 A and 1.6 A after it.
    const int rest = restFrame(o, 14);
    EXPECT_EQ(rest, 56);
    EXPECT_EQ(plan.stopFrame(3), rest + framesUntil(1080));
    EXPECT_EQ(plan.stopFrame(4), rest + framesUntil(1260));
    EXPECT_EQ(plan.stopFrame(5), rest + framesUntil(1440));
    EXPECT_TRUE(plan.anticipated(3));
    EXPECT_FALSE(plan.anticipated(2));
    // Column 3 renews it for the columns after it.
    const int rest3 = restFrame(o, plan.rows(3));
    plan.rested(3, 0, 0);
    EXPECT_EQ(plan.stopFrame(4), rest3 + framesUntil(1080));
    EXPECT_EQ(plan.stopFrame(5), rest3 + framesUntil(1260));
    EXPECT_GT(plan.rows(5), 25);
    // Two scatters count too; the last column never starts it.
    SpinPlan scatters(o);
    scatters.rested(1, 0, 1);
    scatters.rested(2, 0, 1);
    EXPECT_TRUE(scatters.anticipated(5));
    SpinPlan last(o);
    for (int c = 1; c <= 4; ++c) last.rested(c, 0, 0);
    last.rested(5, 3, 0);
    EXPECT_EQ(last.rows(5), 25);
}

TEST(SpinPlan, AColumnAlreadyStoppingIsNotHeldBack) {
    // With no stop step all columns stop together: column 1 resting doesn't move column 2,
    // whose stop fired in the same frame before it rests.
    const MachineOptions o = options(20, 600, 0, 900);
    SpinPlan plan(o);
    plan.rested(1, 2, 0);
    EXPECT_FALSE(plan.anticipated(2));
    EXPECT_EQ(plan.rows(2), 10);
}

}  // namespace
}  // namespace game::slot_rules
