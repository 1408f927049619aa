/*
 * Drives App through virtual time with advance() and run() and checks what each step did. A step
 * lasts 1000/60 ms and handles the main queue, input, frame listeners and timers, in that order.
 * The fixture supplies headless options with folders of their own, which single cases then adjust.
 * One case takes the wall-clock loop instead, and another brings in a worker thread that hands its
 * result back through the main queue.
 */
#include "engine/app/app.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/display/rect.h"
#include "tests/engine/support/headless.h"

namespace qe {
namespace {

class AppTest : public ::testing::Test {
protected:
    AppOptions headless() {
        AppOptions o;
        o.headless = true;
        o.fast = true;
        o.documentsDir = dir.file("documents");
        o.tempDir = dir.file("temp");
        return o;
    }
    // Fixture members outlive the App that each case creates in its body, so the folders stay in
    // place until the app is gone.
    test::ResourcesScope scope;
    test::TempDir dir;
};

TEST_F(AppTest, AdvanceRunsWholeStepsAndKeepsTheRemainder) {
    App app(headless());
    ASSERT_TRUE(app.ok());
    std::vector<double> times;
    app.addFrameListener([&](const FrameEvent& e) { times.push_back(e.timeMs); });
    app.advance(1000);
    EXPECT_EQ(app.steps(), 60);
    EXPECT_EQ(times.size(), 60u);
    EXPECT_NEAR(app.clock().nowMs(), 1000, 1e-6);
    // Each piece is shorter than a step: the first 10 ms run nothing, the second reach 20, run one
    // step and leave about 3.3 for the next call.
    for (int i = 0; i < 10; ++i) app.advance(10);  // 100 ms in small pieces: 6 steps
    EXPECT_EQ(app.steps(), 66);
    app.advance(0);
    app.advance(-5);
    EXPECT_EQ(app.steps(), 66);
    // The first event carries the time at the end of its step, not 0.
    EXPECT_NEAR(times[0], 1000.0 / 60, 1e-9);
}

TEST_F(AppTest, StepOrderQueueThenInputThenFrameThenTimers) {
    App app(headless());
    std::vector<std::string> order;
    Rect* r = app.sceneLayer().emplace<Rect>(50.f, 50.f);
    r->x = r->y = 100;
    r->addTouchListener([&](const TouchEvent& e) {
        order.push_back(std::string("touch ") + phaseName(e.phase));
        return true;
    });
    int id = app.addFrameListener([&](const FrameEvent&) { order.push_back("frame"); });
    // The 10 ms delay ends inside the first step of about 16.7 ms, so the timer is due in the same
    // step as the other three.
    app.timers().performWithDelay(10, [&](const TimerEvent&) { order.push_back("timer"); });
    app.mainQueue().post([&] { order.push_back("queue"); });
    app.input().queueTouch(TouchPhase::Began, 100, 100);
    app.advance(App::kStepMs);
    EXPECT_EQ(order, (std::vector<std::string>{"queue", "touch began", "frame", "timer"}));
    order.clear();
    // Added later, so it runs after the listener it removes: that one still records the first step
    // but not the second. The removal happens while the listeners are being called.
    app.addFrameListener([&](const FrameEvent&) { app.removeFrameListener(id); });
    app.advance(App::kStepMs * 2);
    EXPECT_EQ(order, (std::vector<std::string>{"frame"}));  // removed during the first of the two
}

TEST_F(AppTest, ScriptedTapsKeysAndScreenshots) {
    AppOptions o = headless();
    // The values are the time in ms, then x and y.
    o.taps.push_back({100, 100, 100});
    o.keys.push_back({50, "space"});
    o.screenshots.push_back({200, dir.file("shot.png")});
    // Doubles the picture but not the coordinates: the shot is 960 by 640, and the point (100,
    // 100) of the rectangle lands on pixel (200, 200).
    o.scale = 2;
    App app(o);
    double tappedAt = -1;
    std::vector<std::string> keys;
    Rect* r = app.sceneLayer().emplace<Rect>(50.f, 50.f, Color{0, 255, 0, 255});
    r->x = r->y = 100;
    r->addTapListener([&](const TapEvent& e) { return tappedAt = e.timeMs, true; });
    app.input().addKeyListener([&](const KeyEvent& e) { return keys.push_back(e.name + " " + e.phaseName()), true; });
    app.advance(300);
    // A scripted tap waits for a step to reach its time, so it may be off by up to one step.
    EXPECT_NEAR(tappedAt, 100, 1000.0 / 60);
    EXPECT_EQ(keys, (std::vector<std::string>{"space down", "space up"}));
    // Emptied first so that the picture comes from the file just written.
    clearSurfaceCache();
    auto s = loadSurface(dir.file("shot.png"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->w, 960);
    EXPECT_EQ(s->h, 640);
    EXPECT_TRUE(test::near(test::pixel(s.get(), 200, 200), {0, 255, 0, 255}));
}

TEST_F(AppTest, RunEndsAfterRunMsOfVirtualTime) {
    AppOptions o = headless();
    o.runMs = 1000;
    App app(o);
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(app.steps(), 60);
}

// The wall-clock loop (a window, or headless without --fast) ends at the first whole step at
// or after --run-ms, whether or not the value falls on a step.
TEST_F(AppTest, WallClockRunEndsAtTheStepThatReachesRunMs) {
    test::initHeadlessVideo();  // the window opens on the dummy video driver
    struct Case {
        bool headless;
        double runMs;
        long steps;
    };
    // Two steps reach only 33.3 ms, so 40 needs a third. 50 is exactly three steps, and rounding
    // must not add a fourth. A limit of 0 ends the run without a step.
    const Case cases[] = {{false, 1, 1}, {false, 40, 3}, {false, 50, 3}, {true, 1, 1}, {true, 20, 2}, {false, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.headless ? "headless" : "window") + " --run-ms " + std::to_string(c.runMs));
        AppOptions o = headless();
        o.headless = c.headless;
        o.fast = false;
        o.runMs = c.runMs;
        App app(o);
        ASSERT_TRUE(app.ok());
        EXPECT_EQ(app.run(), 0);
        EXPECT_EQ(app.steps(), c.steps);
        // The tolerance covers rounding in the summed step times.
        EXPECT_GE(app.clock().nowMs(), c.runMs - 1e-9);
    }
}

TEST_F(AppTest, FastRunStandsStillWhileWorkIsInFlight) {
    AppOptions o = headless();
    o.runMs = 500;
    App app(o);
    std::atomic<int> pending{0};
    app.addInFlightSource([&] { return pending.load(); });
    double startedAt = -1, arrivedAt = -1;
    std::thread worker;
    app.addFrameListener([&](const FrameEvent& e) {
        // Starts the worker once, at the first frame from 100 ms on. Assigning to a std::thread
        // that is still joinable would end the program.
        if (startedAt >= 0 || e.timeMs < 100) return;
        startedAt = e.timeMs;
        // Raised before the thread starts, so the run never sees a moment without work in flight.
        pending = 1;
        worker = std::thread([&] {
            // Stands for a slow transfer: far longer in wall time than the whole run takes.
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            app.mainQueue().post([&] {
                arrivedAt = app.clock().nowMs();
                // Lowered in the posted job and not in the worker, so time stays held until the
                // result has been delivered.
                pending = 0;
            });
        });
    });
    EXPECT_EQ(app.run(), 0);
    // A std::thread must be joined before it is destroyed, and its function uses locals of this
    // case.
    worker.join();
    ASSERT_GE(startedAt, 100);
    EXPECT_DOUBLE_EQ(arrivedAt, startedAt);  // delivered before virtual time moved on
}

TEST_F(AppTest, OverlayStaysOnTopAndSceneLayerHoldsScenes) {
    App app(headless());
    app.stage().emplace<Rect>(10.f, 10.f);  // the game adds something straight to the stage
    app.advance(App::kStepMs);
    // The last child is drawn on top, so the overlay must still come after the rectangle just
    // added.
    EXPECT_EQ(app.stage().child(app.stage().numChildren() - 1), &app.overlay());
    EXPECT_FLOAT_EQ(app.px(), 0);  // headless frames are exactly 480 points wide
    bool shown = false;
    app.scenes().registerScene("start", SceneHandlers{{}, [&](const SceneParams&) { shown = true; }, {}, {}});
    app.scenes().gotoScene("start");
    // Leaves the scene change 400 ms of virtual time to finish before the result is checked.
    app.advance(400);
    EXPECT_TRUE(shown);
    EXPECT_EQ(app.sceneLayer().numChildren(), 1);
}

}  // namespace
}  // namespace qe
