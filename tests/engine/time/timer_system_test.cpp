/*
 * Checks when timers fire, how often and in what order, on a clock that moves only when a test
 * advances it. The fixture moves the clock and then hands the new time to the timer system, which
 * calls the listeners from inside that update. Listeners record what they saw in locals of the
 * test, and some of them cancel or start timers while the update is still running.
 */
#include "engine/time/timer_system.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace qe;

struct Timers : ::testing::Test {
    Clock clock;
    // Takes the clock at construction, so the clock must be declared first.
    TimerSystem timers{clock};
    void advance(double ms) {
        clock.advance(ms);
        timers.update(clock.nowMs());
    }
};

TEST_F(Timers, FiresItsIterationsWithCountsThenEnds) {
    struct Case {
        int iterations;
        double runMs;
        std::vector<int> counts;
    };
    const Case cases[] = {
        {1, 1000, {1}},
        {3, 1000, {1, 2, 3}},
        {0, 550, {1, 2, 3, 4, 5}},  // forever, until cancelled
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.iterations);
        std::vector<int> counts;
        auto h = timers.performWithDelay(
            100, [&](const TimerEvent& e) { counts.push_back(e.count); }, c.iterations);
        // 550 ms leaves room for five firings, at 100 to 500 ms; the finite cases run well past
        // their last firing to show that no more follow.
        for (double t = 0; t < c.runMs; t += 10) advance(10);
        EXPECT_EQ(counts, c.counts);
        EXPECT_EQ(timers.isActive(h), c.iterations == 0);
        // The listener refers to this pass's `counts`, so the endless timer must not stay behind
        // when the pass ends.
        timers.cancelAll();
    }
}

TEST_F(Timers, DoesNotFireBeforeItsDelay) {
    int fired = 0;
    timers.performWithDelay(100, [&](const TimerEvent&) { ++fired; });
    advance(99.5);
    EXPECT_EQ(fired, 0);
    // Reaching the due time exactly is enough to fire.
    advance(0.5);
    EXPECT_EQ(fired, 1);
}

TEST_F(Timers, LongStepCatchesUpEveryFiringInTimeOrder) {
    std::vector<std::pair<char, int>> order;
    std::vector<double> times;
    timers.performWithDelay(
        30, [&](const TimerEvent& e) { order.push_back({'a', e.count}); times.push_back(e.timeMs); }, 3);
    timers.performWithDelay(
        40, [&](const TimerEvent& e) { order.push_back({'b', e.count}); times.push_back(e.timeMs); }, 2);
    advance(1000);
    const std::vector<std::pair<char, int>> expected = {{'a', 1}, {'b', 1}, {'a', 2}, {'b', 2}, {'a', 3}};
    EXPECT_EQ(order, expected);
    // timeMs is the moment each firing was due, not the 1000 ms the clock had reached. At 30, 40,
    // 60, 80 and 90 the two timers interleave instead of running one after the other.
    EXPECT_EQ(times, (std::vector<double>{30, 40, 60, 80, 90}));
}

TEST_F(Timers, OneMillisecondTimerFiresOnlyWhenTheStepAdvancedEnough) {
    int fired = 0;
    timers.performWithDelay(1, [&](const TimerEvent&) { ++fired; }, 0);
    advance(0.5);
    EXPECT_EQ(fired, 0);
    advance(0.5);
    EXPECT_EQ(fired, 1);
    advance(16);
    // The long step makes up the 16 firings due from 2 to 17 ms.
    EXPECT_EQ(fired, 17);
}

TEST_F(Timers, ZeroDelayRepeatingTimerFiresOncePerUpdate) {
    int fired = 0;
    timers.performWithDelay(0, [&](const TimerEvent&) { ++fired; }, 0);
    // A zero delay is due again at once, so catching up as other timers do would never end; the
    // step's length makes no difference here.
    advance(16);
    advance(16);
    advance(16);
    EXPECT_EQ(fired, 3);
}

TEST_F(Timers, CancelInsideItsOwnListenerStopsFurtherFirings) {
    std::vector<int> counts;
    TimerHandle h;
    // The listener reads `h` by reference, since the handle is assigned only after the listener
    // has been passed in.
    h = timers.performWithDelay(10, [&](const TimerEvent& e) {
        counts.push_back(e.count);
        if (e.count == 2) {
            EXPECT_TRUE(timers.cancel(h));
        }
    }, 0);
    advance(100);
    EXPECT_EQ(counts, (std::vector<int>{1, 2}));
    EXPECT_FALSE(timers.isActive(h));
}

TEST_F(Timers, ListenerMayCancelAnotherDueTimerAndStartNewOnes) {
    std::vector<char> fired;
    TimerHandle second;
    timers.performWithDelay(10, [&](const TimerEvent&) {
        fired.push_back('a');
        // The other timer is due at 20 ms, within the same 30 ms step, yet cancelling it here
        // still keeps it from firing.
        timers.cancel(second);
        timers.performWithDelay(5, [&](const TimerEvent&) { fired.push_back('c'); });
    });
    second = timers.performWithDelay(20, [&](const TimerEvent&) { fired.push_back('b'); });
    advance(30);  // 'c' falls due at 15 but was started inside this update: next update
    EXPECT_EQ(fired, (std::vector<char>{'a'}));
    advance(1);
    EXPECT_EQ(fired, (std::vector<char>{'a', 'c'}));
}

TEST_F(Timers, CancelOfNothingOrAnEndedTimerIsHarmless) {
    EXPECT_FALSE(timers.cancel(TimerHandle{}));
    auto h = timers.performWithDelay(10, [](const TimerEvent&) {});
    advance(10);
    // With no iteration count a timer fires once, so it has already ended and there is nothing
    // left to cancel.
    EXPECT_FALSE(timers.cancel(h));
    EXPECT_EQ(timers.size(), 0u);
}

TEST_F(Timers, PauseKeepsTheRemainingDelay) {
    int fired = 0;
    auto h = timers.performWithDelay(100, [&](const TimerEvent&) { ++fired; });
    advance(60);
    EXPECT_TRUE(timers.pause(h));
    advance(500);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(timers.resume(h));
    // 60 of the 100 ms had passed before the pause, so 40 remain; the 500 ms spent paused don't
    // count.
    advance(39);
    EXPECT_EQ(fired, 0);
    advance(1);
    EXPECT_EQ(fired, 1);
}

}  // namespace
