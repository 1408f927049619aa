#include "game/slot/controls/counter.h"

#include "engine/display/factory.h"
#include "game/core/audio/sounds.h"
#include "tests/game/slot/controls/controls_fixture.h"

namespace game::slot::test {
namespace {

using controls::Counter;

class CounterTest : public ControlsFixture {
public:
    void SetUp() override {
        ControlsFixture::SetUp();
        group = qe::newGroup(app->stage());
    }
    [[nodiscard]] bool coinSound() const {
        auto it = ctx().sounds.sounds().find("coins_increase");
        return it != ctx().sounds.sounds().end() && it->second.isPlaying;
    }
    qe::Group* group = nullptr;
};

TEST_F(CounterTest, CountsInDigitsUpdateSpeedStepsOfOneMillisecond) {
    struct Case {
        double from, to;
        int speed;
        double afterOneFrame;  // 16 firings of the 1 ms timer in the first 60 Hz step
    };
    const Case cases[] = {
        {0, 1000, 20, 800},    // step 50
        {800, 790, 20, 790},   // step floor(-10 / 20) = -1: ten steps
        {0, 7, 20, 7},         // a difference below the speed counts one by one
        {1000, 0, 4, 0},       // step -250
        {0, 100000, 30, 53328},  // step 3333, the rest in the last step
    };
    for (const Case& c : cases) {
        Counter counter(ctx(), *group, 0, 0, c.from, c.speed, Counter::Sound::Never);
        counter.update(c.to, true);
        EXPECT_EQ(counter.cachedUpdate(), c.to);
        frames(1);
        EXPECT_DOUBLE_EQ(counter.value(), c.afterOneFrame) << c.from << " -> " << c.to;
        frames(120);
        EXPECT_DOUBLE_EQ(counter.value(), c.to);
        EXPECT_FALSE(counter.counting());
        EXPECT_FALSE(counter.cachedUpdate());
    }
}

TEST_F(CounterTest, ANewTargetFinishesTheRunningCountFirst) {
    Counter counter(ctx(), *group, 0, 0, 0, 1000, Counter::Sound::Never);
    counter.update(100000, true);
    frames(1);
    ASSERT_TRUE(counter.counting());
    counter.update(5, false);  // shows the target of the running count, then the new one at once
    EXPECT_DOUBLE_EQ(counter.value(), 5);
    EXPECT_FALSE(counter.counting());
    counter.update(5, true);  // nothing to count
    EXPECT_FALSE(counter.counting());
    EXPECT_EQ(counter.text()->text(), "5");
}

TEST_F(CounterTest, CoinsIncreaseSoundFollowsTheBoxRule) {
    struct Case {
        Counter::Sound rule;
        bool asked;
        double to;
        bool plays;
    };
    const Case cases[] = {
        {Counter::Sound::Always, false, 1000, true},  {Counter::Sound::IfAsked, true, 1000, true},
        {Counter::Sound::IfAsked, false, 1000, false}, {Counter::Sound::Never, true, 1000, false},
        {Counter::Sound::Always, false, -1000, false},  // counting down is silent
    };
    for (const Case& c : cases) {
        ctx().sounds.reset();
        ctx().sounds.load();
        Counter counter(ctx(), *group, 0, 0, 0, 1000, c.rule);
        counter.update(c.to, true, c.asked);
        frames(1);
        EXPECT_EQ(coinSound(), c.plays) << static_cast<int>(c.rule) << " " << c.asked << " " << c.to;
    }
}

}  // namespace
}  // namespace game::slot::test
