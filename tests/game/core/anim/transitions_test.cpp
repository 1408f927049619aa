/*
 * Checks how transitions move a display object, record their handles, block touches and end by
 * completion or cancel. Each test starts tweens on two rectangles, steps the virtual clock and
 * reads positions, handles and whether a tap still reaches the button.
 */
#include "game/core/anim/transitions.h"

#include "engine/display/factory.h"
#include "game/core/anim/animations.h"
#include "tests/game/core/anim/core_services.h"

namespace {

using namespace game;

struct Transitions : game::test::CoreServices {
    int buttonTouches = 0;
    qe::Rect* button = nullptr;
    qe::Rect* mover = nullptr;
    void SetUp() override {
        CoreServices::SetUp();
        // Covers x 200 to 280 and y 120 to 200, so the tap at 240, 160 lands in its centre.
        button = qe::newRect(stage, 200, 120, 80, 80);
        button->addTouchListener([this](const qe::TouchEvent&) {
            ++buttonTouches;
            return true;
        });
        mover = qe::newRect(stage, 0, 0, 10, 10);
    }
    // A tap on the button; true when the button heard it.
    bool tapButton() {
        // The counter is compared with its earlier value, so the helper can be called repeatedly
        // within one test.
        const int before = buttonTouches;
        input.touch(qe::TouchPhase::Began, 240, 160);
        input.touch(qe::TouchPhase::Ended, 240, 160);
        return buttonTouches > before;
    }
};

TEST_F(Transitions, AbsentObjectStartsNothing) {
    EXPECT_EQ(ctx().transitions.to(nullptr, {.x = 5}), nullptr);
    EXPECT_EQ(ctx().transitions.from(nullptr, {.x = 5}, true), nullptr);
    EXPECT_EQ(ctx().transitions.recordedCount(), 0);
    // The two children are the button and the mover from SetUp.
    EXPECT_EQ(stage.numChildren(), 2);  // no blocker either
    ctx().transitions.cancel(nullptr);
}

TEST_F(Transitions, CompletionMarksTheHandleAndCallsTheCallerWithTheObject) {
    qe::DisplayObject* completedWith = nullptr;
    bool recordedAtCompletion = true;
    transitions::TransitionRef t;
    // newRect places the 10-wide mover's centre at 5; starting from 0 makes the halfway value
    // exactly 50.
    mover->x = 0;
    t = ctx().transitions.to(mover, {.x = 100, .durationMs = 200, .onComplete = [&](qe::DisplayObject* o) {
        completedWith = o;
        // Reads t by reference, which is assigned by the time advance() runs this callback.
        recordedAtCompletion = ctx().transitions.isRecorded(t);
    }});
    EXPECT_FALSE(t->_transitionHasCompleted);
    advance(100);
    EXPECT_FLOAT_EQ(mover->x, 50);
    advance(100);
    EXPECT_TRUE(t->_transitionHasCompleted);
    EXPECT_EQ(completedWith, mover);
    EXPECT_FALSE(recordedAtCompletion);
}

TEST_F(Transitions, BlockerSwallowsTouchesUntilCompletionAndAChainGetsAFreshOne) {
    EXPECT_TRUE(tapButton());
    qe::Handle<qe::DisplayObject> firstBlocker;
    bool blockedDuringChain = false;
    auto first = ctx().transitions.to(mover, {.x = 10, .durationMs = 100, .onComplete = [&](qe::DisplayObject* o) {
        EXPECT_FALSE(firstBlocker.valid());  // gone before the caller's completion
        auto chained = ctx().transitions.to(o, {.x = 20, .durationMs = 100}, true);
        blockedDuringChain = chained->_transPreventTouch.valid();
    }}, true);
    // The completion above captured this handle by reference, so it must be filled before the
    // clock reaches 100 ms.
    firstBlocker = first->_transPreventTouch;
    ASSERT_TRUE(firstBlocker.valid());
    EXPECT_FALSE(tapButton());
    advance(50);
    EXPECT_FALSE(tapButton());
    // 50 + 60 = 110 ms passes the first tween's 100 ms end; the next 100 ms outlasts the chained
    // one.
    advance(60);  // first completes, the chained tween blocks
    EXPECT_TRUE(blockedDuringChain);
    EXPECT_FALSE(tapButton());
    advance(100);
    EXPECT_TRUE(tapButton());
}

TEST_F(Transitions, CancelStopsWithoutCompletionAndRemovesTheBlocker) {
    bool completed = false;
    auto a = ctx().transitions.to(mover, {.y = 100, .durationMs = 100, .onComplete = [&](qe::DisplayObject*) { completed = true; }}, true);
    auto b = ctx().transitions.from(button, {.alpha = 0, .durationMs = 100}, true);
    advance(30);
    EXPECT_FALSE(tapButton());
    ctx().transitions.cancel(a);
    EXPECT_FALSE(tapButton());  // b still blocks
    // Only b is left here, so its blocker is the last one to go.
    ctx().transitions.cancelAll();
    EXPECT_TRUE(tapButton());
    advance(200);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(a->_transitionHasCompleted);
    // The mover's centre starts at y 5 and has 95 to travel; 30 of 100 ms gives 5 + 28.5 = 33.5.
    EXPECT_NEAR(mover->y, 5 + 95 * 0.3, 1e-3);  // stopped where it was
}

TEST_F(Transitions, PulsesRunForeverAndRestartReplacesTheRunningOne) {
    // Each direction takes 600 ms: 1.05 at 300, 1.1 at 600, back to 1.0 at 1200 and 1.1 again at
    // 1800.
    ctx().animations.zoomInOut(mover, 1.1f, 600);
    advance(300);
    EXPECT_NEAR(mover->xScale, 1.05, 1e-3);
    advance(300);
    EXPECT_NEAR(mover->xScale, 1.1, 1e-4);
    advance(600);
    EXPECT_NEAR(mover->xScale, 1.0, 1e-4);
    advance(600);
    EXPECT_NEAR(mover->xScale, 1.1, 1e-4);  // and again
    ctx().animations.spinImage(mover, 1.2f, 100);
    // A count of 1 shows that the zoom's record was dropped when the spin started on the same
    // object.
    EXPECT_EQ(ctx().transitions.recordedCount(), 1);
    advance(100);
    // The spin flips the image by taking xScale negative while yScale stays positive.
    EXPECT_NEAR(mover->xScale, -1.2, 1e-4);
    EXPECT_NEAR(mover->yScale, 1.2, 1e-4);
}

}  // namespace
