/*
 * Drives sprites with hand-fed millisecond times and checks which frame shows and which events
 * fire. The clock starts at the first animate() after play(), not at play() itself, so each test
 * makes one call to set the start and later calls to move on.
 */
#include "engine/display/sprite.h"

#include <gtest/gtest.h>

#include "tests/engine/support/headless.h"

namespace qe {
namespace {

class SpriteTest : public test::AssetsTest {
protected:
    void SetUp() override {
        AssetsTest::SetUp();
        resources().contentScale = 1;
        test::writePng(dir.file("sheet.png"), 300, 25, {255, 255, 255, 255});
    }
};

TEST_F(SpriteTest, SequenceFramesFollowTheClock) {
    // Twelve frames in 1200 ms last 100 ms each, and a loop count of 0 repeats without end. At
    // 1450 ms elapsed the second pass is 250 ms in, which is frame 3.
    Sprite s("sheet.png", 25, 25, 12, {{"loading", 1, 12, {}, 1200, 0}});
    std::vector<SpriteEvent::Phase> events;
    s.onEvent = [&](const SpriteEvent& e) { events.push_back(e.phase); };
    s.play();
    s.animate(1000);  // starts here
    EXPECT_EQ(s.frame(), 1);
    s.animate(1099);
    EXPECT_EQ(s.frame(), 1);
    s.animate(1100);
    EXPECT_EQ(s.frame(), 2);
    s.animate(1000 + 1199);
    EXPECT_EQ(s.frame(), 12);
    s.animate(1000 + 1200 + 250);  // forever: wraps
    EXPECT_EQ(s.frame(), 3);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(events, (std::vector<SpriteEvent::Phase>{SpriteEvent::Phase::Began, SpriteEvent::Phase::Loop}));
}

TEST_F(SpriteTest, LoopCountStopsOnTheLastFrame) {
    Sprite s("sheet.png", 25, 25, 12, {{"twice", 3, 4, {}, 400, 2}});
    int loops = 0, ended = 0;
    s.onEvent = [&](const SpriteEvent& e) {
        if (e.phase == SpriteEvent::Phase::Loop) ++loops;
        if (e.phase == SpriteEvent::Phase::Ended) ++ended;
    };
    s.play();
    for (double t = 0; t <= 1000; t += 1000.0 / 60) s.animate(t);
    EXPECT_FALSE(s.isPlaying());
    // Two passes of 400 ms give one Loop event, between them, and then Ended. The sprite rests on
    // frame 4 of a sequence starting at sheet frame 3, so the sheet frame is 6.
    EXPECT_EQ(loops, 1);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(s.frame(), 4);
    EXPECT_EQ(s.sheetFrame(), 6);
}

TEST_F(SpriteTest, ExplicitFramesPauseAndSetFrame) {
    Sprite s("sheet.png", 25, 25, 12,
             {{"walk", 1, 1, {5, 9, 2}, 300, 0}, {"idle", 1, 1, {}, 100, 0}});
    s.setSequence("walk");
    s.play();
    s.animate(0);
    s.animate(150);
    EXPECT_EQ(s.sheetFrame(), 9);
    s.pause();
    s.animate(5000);
    EXPECT_EQ(s.sheetFrame(), 9);
    s.play();
    // Time spent paused doesn't count: this call picks up at 150 ms elapsed, and 100 ms later it
    // is 250, in the third slot, sheet frame 2.
    s.animate(6000);
    s.animate(6100);  // resumes where it paused: one frame later
    EXPECT_EQ(s.sheetFrame(), 2);
    s.setFrame(1);
    EXPECT_EQ(s.sheetFrame(), 5);
    // An unknown name leaves the current sequence in place.
    s.setSequence("nothing");
    EXPECT_EQ(s.sequence(), "walk");
    s.setSequence("idle");
    EXPECT_EQ(s.sequence(), "idle");
    EXPECT_FALSE(s.isPlaying());
}

}  // namespace
}  // namespace qe
