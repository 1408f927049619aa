/*
 * Plays the wheel bonus on the virtual clock and checks its segments, its phases and the win it
 * reports. A round goes through make, open, begin, one press to spin and one to stop, and then
 * waits for the finished event that the fixture records. Calling make again for each seed rebuilds
 * the app and empties the recorded events, so the counts belong to one round. The seeds are fixed,
 * and the expected win is read from the segment the wheel stopped on.
 */
#include "game/bonusgames/pariswheel/pariswheel.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "tests/game/bonusgames/support/bonus_fixture.h"

namespace game::test {
namespace {

using slot_rules::SegmentKind;
using Phase = pariswheel::WheelGame::Phase;

struct WheelTest : BonusFixture {
    // Spin and Stop are both pressed at this one point, so the phase decides what a tap does.
    void tapButton() { tap(pariswheel::WheelGame::kButtonX, pariswheel::WheelGame::kButtonY); }
};

TEST_F(WheelTest, ThreeSymbolsGiveTwoBustsOneJackpotAndSeventeenPrizes) {
    for (const auto& [hits, jackpots] : std::vector<std::pair<int, int>>{{3, 1}, {4, 2}, {5, 3}}) {
        make(1, 3 + static_cast<std::uint64_t>(hits));
        auto* g = open<pariswheel::WheelGame>("pariswheel", 1, hits);  // bet 10
        ASSERT_NE(g, nullptr);
        ASSERT_EQ(g->segments.size(), 20u);
        auto count = [&](SegmentKind k) {
            return std::count_if(g->segments.begin(), g->segments.end(),
                                 [k](const auto& s) { return s.rule.kind == k; });
        };
        EXPECT_EQ(count(SegmentKind::Bust), 2);
        EXPECT_EQ(count(SegmentKind::Jackpot), jackpots);
        // The rest of the 20 segments after 2 busts: 3 hits leave 17 prizes, 5 hits leave 15.
        EXPECT_EQ(count(SegmentKind::Regular), 18 - jackpots);
        for (const auto& s : g->segments) {
            if (s.rule.kind == SegmentKind::Jackpot) {
                // At bet 10 a jackpot of rank 2 is worth 1000.
                EXPECT_DOUBLE_EQ(s.value, s.rule.rank * 500);
            }
            if (s.rule.kind == SegmentKind::Bust) {
                EXPECT_DOUBLE_EQ(s.value, 0);
                EXPECT_EQ(s.characters.size(), 4u);  // "BUST", one character a line
            }
        }
    }
}

TEST_F(WheelTest, ReportsTheSegmentHighlightedWhenItStops) {
    for (std::uint64_t seed : {1u, 2u, 3u, 4u}) {
        make(1, seed);
        auto* g = open<pariswheel::WheelGame>("pariswheel", 3, 3);
        ASSERT_NE(g, nullptr);
        tapButton();
        EXPECT_EQ(g->phase, Phase::Ready);  // covered until started
        begin();
        tapButton();
        ASSERT_EQ(g->phase, Phase::SpeedingUp);
        EXPECT_TRUE(g->stopButton->isVisible);
        EXPECT_FALSE(g->spinButton->isVisible);
        // Stop cannot be pressed during the speed-up, nor Spin a second time.
        advance(g->timeBase);
        // One timeBase has passed and the wheel is still speeding up; a second one plus 20 ms must
        // bring full speed.
        tapButton();
        press("space");
        EXPECT_EQ(g->phase, Phase::SpeedingUp);
        advance(g->timeBase + 20);
        ASSERT_EQ(g->phase, Phase::FullSpeed);
        EXPECT_EQ(std::count(events.begin(), events.end(), "wheel_fullspeed_spinning"), 1);
        const float before = g->wheel->rotation;
        advance(325);
        // Half of 650 ms is half a turn. The slack of 8 degrees is about 14 ms of turning. The
        // difference is not wrapped at 360, so rotation has to keep growing past a full turn.
        EXPECT_NEAR(g->wheel->rotation - before, 180, 8);  // a turn in 650 ms
        tapButton();
        ASSERT_EQ(g->phase, Phase::Stopping);
        tapButton();
        // The stop delay (at most 2250 ms) and the slow-down (4 t) bring it to rest.
        for (int i = 0; i < 400 && g->phase != Phase::Stopped; ++i) {
            // At most 400 steps of 50 ms, 20 s in all, so a wheel that never rests fails the phase
            // check instead of looping forever.
            advance(50);
            EXPECT_EQ(g->highlighted, g->segmentUnderPointer());
        }
        ASSERT_EQ(g->phase, Phase::Stopped);
        ASSERT_TRUE(g->result.has_value());
        EXPECT_EQ(*g->result, g->highlighted);
        EXPECT_EQ(std::count(events.begin(), events.end(), "stopBgMusic"), 1);
        EXPECT_TRUE(finished.empty());
        advance(1000 + 20);
        ASSERT_EQ(finished.size(), 1u) << seed;
        // The result counts segments from 1, hence the minus one.
        EXPECT_DOUBLE_EQ(win(), g->segments[static_cast<size_t>(*g->result - 1)].value);
        // The feature-finished window's appearance ends the decorations.
        ctx().bus.dispatchEvent("bonusWindowAppeared");
        advance(1100);
        EXPECT_FLOAT_EQ(g->fireflies->alpha, 0);
        advance(10000);
        EXPECT_EQ(finished.size(), 1u);
    }
}

// A bust still sends its finished event, with a win of 0.
TEST_F(WheelTest, AStopOnABustReportsNothing) {
    // Two segments in twenty are busts: a few seeds played with the space key find one.
    bool found = false;
    for (std::uint64_t seed = 1; seed <= 60 && !found; ++seed) {
        make(1, seed);
        auto* g = open<pariswheel::WheelGame>("pariswheel", 2, 3);
        ASSERT_NE(g, nullptr);
        begin();
        for (int i = 0; i < 100 && finished.empty(); ++i) {
            // The first press spins, presses during the speed-up are ignored, and the first one at
            // full speed stops the wheel.
            press("space");
            advance(400);
        }
        ASSERT_EQ(finished.size(), 1u);
        ASSERT_TRUE(g->result.has_value());
        const auto& s = g->segments[static_cast<size_t>(*g->result - 1)];
        EXPECT_DOUBLE_EQ(win(), s.value);
        if (s.rule.kind == SegmentKind::Bust) {
            found = true;
            EXPECT_DOUBLE_EQ(win(), 0);
        }
    }
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace game::test
