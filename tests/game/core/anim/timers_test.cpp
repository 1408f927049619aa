/*
 * Drives the context's timers on the virtual clock, so no test waits in real time. Callbacks run
 * only inside advance(), which makes it fine for one to capture a handle assigned after it.
 */
#include "game/core/anim/timers.h"

#include <vector>

#include "tests/game/core/anim/core_services.h"

namespace {

using namespace game;
using Timers = game::test::CoreServices;

TEST_F(Timers, ThreeIterationTimerIsUnrecordedJustBeforeItsThirdCall) {
    std::vector<std::pair<int, bool>> calls;  // (count, still recorded)
    timers::TimerHandle h;
    h = ctx().timers.performWithDelay(100, [&](const qe::TimerEvent& e) { calls.push_back({e.count, ctx().timers.isRecorded(h)}); }, 3);
    EXPECT_EQ(h.id, 1);
    // Thirty 16 ms frames give 480 ms, past the third firing, so a fourth would show up in the
    // list.
    for (int i = 0; i < 30; ++i) advance(16);
    EXPECT_EQ(calls, (std::vector<std::pair<int, bool>>{{1, true}, {2, true}, {3, false}}));
    EXPECT_EQ(ctx().timers.recordedCount(), 0);
}

TEST_F(Timers, CancelOfNothingIsHarmlessAndCancelStopsFirings) {
    ctx().timers.cancel({});
    int fired = 0;
    auto h = ctx().timers.performWithDelay(50, [&](const qe::TimerEvent&) { ++fired; }, 0);
    advance(120);
    ctx().timers.cancel(h);
    advance(500);
    // One 120 ms frame delivers both firings due, at 50 and 100 ms.
    EXPECT_EQ(fired, 2);
    EXPECT_FALSE(ctx().timers.isRecorded(h));
}

TEST_F(Timers, CancelAllStopsEverythingAndIdentifiersStartAgain) {
    int fired = 0;
    ctx().timers.performWithDelay(10, [&](const qe::TimerEvent&) { ++fired; });
    auto second = ctx().timers.performWithDelay(10, [&](const qe::TimerEvent&) { ++fired; });
    EXPECT_EQ(second.id, 2);
    ctx().timers.cancelAll();
    advance(100);
    EXPECT_EQ(fired, 0);
    // Numbering restarts at 1 after cancelAll, although 2 had been handed out.
    EXPECT_EQ(ctx().timers.performWithDelay(10, [](const qe::TimerEvent&) {}).id, 1);

    qe::Group& dot = *stage.emplace<qe::Group>();
    ctx().transitions.to(&dot, {.x = 1});
    ctx().transitions.to(&dot, {.x = 2});
    ctx().transitions.cancelAll();
    EXPECT_EQ(ctx().transitions.to(&dot, {.x = 3})->id, 1);
}

}  // namespace
