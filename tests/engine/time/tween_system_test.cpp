/*
 * Checks how tweens move the fields of a display object over a hand-advanced clock, and what
 * happens when they complete, are cancelled or lose their object. A tween is started on an
 * object's handle with just the fields it should change; each update then writes the new values
 * into the object and calls onComplete at the end. Several tests start or cancel tweens from
 * inside onComplete, while the update is still running.
 */
#include "engine/time/tween_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace qe;

// The smallest concrete display object: tweens only touch the common fields.
struct Dot : DisplayObject {
    void drawContent(Renderer&, const Transform&) const override {}
};

struct Tweens : ::testing::Test {
    Clock clock;
    TweenSystem tweens{clock};
    // Held by pointer so that a test can destroy it while a tween still runs.
    std::unique_ptr<Dot> dot = std::make_unique<Dot>();
    void advance(double ms) {
        clock.advance(ms);
        tweens.update(clock.nowMs());
    }
};

TEST_F(Tweens, ToMovesFromCurrentValuesThroughTheEasingAndCompletesOnce) {
    dot->x = 10;
    dot->alpha = 1;
    int completions = 0;
    DisplayObject* completedWith = nullptr;
    tweens.to(dot->handle(), {.x = 110, .alpha = 0, .durationMs = 200, .easing = easing::inQuad,
                              .onComplete = [&](DisplayObject* o) { ++completions; completedWith = o; }});
    advance(100);
    // Half the time gives 0.5^2 = 0.25 of the way with inQuad: x is 35 and alpha 0.75.
    EXPECT_FLOAT_EQ(dot->x, 10 + 100 * 0.25f);
    EXPECT_FLOAT_EQ(dot->alpha, 0.75f);
    EXPECT_FLOAT_EQ(dot->y, 0);  // untouched
    EXPECT_EQ(completions, 0);
    // Runs to 250 ms, past the end at 200: the values stop at their targets instead of
    // overshooting.
    advance(150);
    EXPECT_FLOAT_EQ(dot->x, 110);
    EXPECT_FLOAT_EQ(dot->alpha, 0);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(completedWith, dot.get());
    advance(500);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweens.size(), 0u);
}

TEST_F(Tweens, FromJumpsToTheGivenValuesAndReturnsToTheCurrentOnes) {
    dot->xScale = 1;
    dot->rotation = 0;
    tweens.from(dot->handle(), {.xScale = 3, .rotation = 90, .durationMs = 100});
    advance(50);
    // Halfway back from the given 3 to the original 1.
    EXPECT_FLOAT_EQ(dot->xScale, 2);
    EXPECT_FLOAT_EQ(dot->rotation, 45);
    advance(50);
    EXPECT_FLOAT_EQ(dot->xScale, 1);
    EXPECT_FLOAT_EQ(dot->rotation, 0);
}

TEST_F(Tweens, DelayedToStartsFromTheValuesAtItsBeginning) {
    dot->x = 0;
    tweens.to(dot->handle(), {.x = 10, .durationMs = 100});
    tweens.to(dot->handle(), {.x = 20, .delayMs = 100, .durationMs = 100});
    advance(100);
    EXPECT_FLOAT_EQ(dot->x, 10);
    advance(50);
    // Halfway from 10 to 20. Had the delayed tween taken its start value when it was created, it
    // would run from 0 and be at 10 here.
    EXPECT_FLOAT_EQ(dot->x, 15);
}

TEST_F(Tweens, CancelStopsWhereItIsWithoutCompletion) {
    bool completed = false;
    auto h = tweens.to(dot->handle(), {.y = 100, .durationMs = 100,
                                       .onComplete = [&](DisplayObject*) { completed = true; }});
    advance(40);
    EXPECT_TRUE(tweens.cancel(h));
    EXPECT_FALSE(tweens.cancel(h));
    advance(200);
    EXPECT_FLOAT_EQ(dot->y, 40);
    EXPECT_FALSE(completed);
}

TEST_F(Tweens, DestroyedObjectEndsTheTweenSilently) {
    bool completed = false;
    auto h = tweens.to(dot->handle(), {.x = 100, .durationMs = 100,
                                       .onComplete = [&](DisplayObject*) { completed = true; }});
    advance(10);
    // The tween holds only a handle, so it finds the object gone at the next update and ends
    // without calling onComplete.
    dot.reset();
    advance(200);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(tweens.isActive(h));
    EXPECT_FALSE(tweens.to(Handle<DisplayObject>{}, {.x = 1}));  // absent object: nothing starts
}

TEST_F(Tweens, ChainStartedInCompletionKeepsTheUnusedTime) {
    std::vector<double> ends;
    // Starts the next link from inside the completion of the last one and stops after four. It
    // refers to itself by reference, so it must outlive the chain.
    std::function<void(DisplayObject*)> next = [&](DisplayObject* o) {
        ends.push_back(o->x);
        if (ends.size() < 4)
            tweens.to(dot->handle(), {.x = o->x + 10, .durationMs = 30, .onComplete = next});
    };
    tweens.to(dot->handle(), {.x = 10, .durationMs = 30, .onComplete = next});
    advance(16);
    advance(16);  // 32: the first ended at 30, the second has run 2 ms
    EXPECT_EQ(ends.size(), 1u);
    EXPECT_NEAR(dot->x, 10 + 10 * 2.0 / 30, 1e-4);
    advance(1000);  // the rest of the chain, in one long step
    // Each link starts when the one before it ended (30, 60, 90 ms), not at the time of the
    // update, so the whole chain fits into the step.
    EXPECT_EQ(ends, (std::vector<double>{10, 20, 30, 40}));
}

TEST_F(Tweens, CompletionMayCancelOthersAndCancelAll) {
    Dot other;
    bool otherCompleted = false;
    TweenHandle otherTween = tweens.to(other.handle(), {.x = 5, .durationMs = 100,
                                      .onComplete = [&](DisplayObject*) { otherCompleted = true; }});
    tweens.to(dot->handle(), {.x = 5, .durationMs = 50, .onComplete = [&](DisplayObject*) {
        tweens.cancel(otherTween);
        tweens.to(dot->handle(), {.y = 5, .durationMs = 10});
        // Also removes the y tween started just above, so y stays 0; the other object's tween, due
        // at 100 ms, was cancelled at 50.
        tweens.cancelAll();
    }});
    advance(200);
    EXPECT_FALSE(otherCompleted);
    EXPECT_FLOAT_EQ(dot->y, 0);
    EXPECT_EQ(tweens.size(), 0u);
}

// Each completion starts a tween that is due at once, so an update has to stop after some number
// of them and leave the rest for the next. The test doesn't fix that number; it only asks that
// both updates get somewhere.
TEST_F(Tweens, EndlessZeroDurationChainDoesNotHangAnUpdate) {
    int completions = 0;
    std::function<void(DisplayObject*)> again = [&](DisplayObject*) {
        ++completions;
        tweens.to(dot->handle(), {.x = 1, .durationMs = 0, .onComplete = again});
    };
    tweens.to(dot->handle(), {.x = 1, .durationMs = 0, .onComplete = again});
    advance(16);
    const int first = completions;
    EXPECT_GT(first, 0);
    advance(16);
    EXPECT_GT(completions, first);
    // The chain never ends by itself, and its callback refers to locals of this test.
    tweens.cancelAll();
}

}  // namespace
