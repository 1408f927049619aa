/*
 * Drives a scene manager over a hand-advanced clock and checks in which order, and at what time,
 * it calls the create, show, hide and destroy handlers. The handlers append lines to one shared
 * log, and the tests compare that log, the views' alpha or the current name after some simulated
 * time. Nothing moves by itself: gotoScene starts a change and runFor carries its fade to the end.
 */
#include "engine/scene/scene_manager.h"

#include <gtest/gtest.h>

#include "engine/display/group.h"
#include "engine/display/rect.h"

namespace qe {
namespace {

class SceneTest : public ::testing::Test {
protected:
    // Whole steps of 1/60 s, as the App runs them.
    void runFor(double ms) {
        // Rounds to the nearest whole step: 20 ms is 1.2 steps and runs one, 250 ms runs 15.
        long n = std::lround(ms * 60 / 1000);
        for (long i = 0; i < n; ++i) {
            ++steps;
            // Moves to the absolute time of this step, counted over the whole test, so rounding
            // errors don't add up and step 24 lands on 400 ms.
            clock.advance(steps * 1000.0 / 60 - clock.nowMs());
            scenes.update(clock.nowMs());
        }
    }
    long steps = 0;
    SceneHandlers recorder(const std::string& name) {
        SceneHandlers h;
        h.create = [this, name](Group& view, const SceneParams& p) {
            // Without a whatToLoad parameter the entry ends in a space, which the expected logs
            // include.
            log.push_back(name + " create " + p.value("whatToLoad", ""));
            view.emplace<Rect>(10.f, 10.f);
        };
        h.show = [this, name](const SceneParams&) { log.push_back(name + " show @" + std::to_string(std::lround(clock.nowMs()))); };
        h.hide = [this, name] { log.push_back(name + " hide"); };
        h.destroy = [this, name] { log.push_back(name + " destroy"); };
        return h;
    }
    std::vector<std::string> log;  // outlives the manager: destroy handlers write to it
    Clock clock;
    Group layer;
    // Built from the layer and the clock, so it is declared after them and destroyed before them.
    SceneManager scenes{layer, clock};
};

TEST_F(SceneTest, ShowRunsOnceTheCrossFadeHasEnded) {
    scenes.registerScene("loading", recorder("loading"));
    scenes.gotoScene("loading", {"crossFade", 400, {{"whatToLoad", "start"}}});
    EXPECT_EQ(log, (std::vector<std::string>{"loading create start"}));  // created at once
    runFor(200);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_NEAR(scenes.view("loading")->alpha, 0.5, 0.05);
    runFor(200);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1], "loading show @400");
    EXPECT_FLOAT_EQ(scenes.view("loading")->alpha, 1);
    EXPECT_FALSE(scenes.isTransitioning());
}

TEST_F(SceneTest, OldSceneFadesOutAndIsPurged) {
    scenes.registerScene("start", recorder("start"));
    scenes.registerScene("slot", recorder("slot"));
    scenes.gotoScene("start", {"crossFade", 0, {}});
    runFor(20);
    log.clear();
    scenes.gotoScene("slot", {"crossFade", 400, {}});
    runFor(100);
    EXPECT_NEAR(scenes.view("start")->alpha, 0.75, 0.05);
    EXPECT_NEAR(scenes.view("slot")->alpha, 0.25, 0.05);
    // The fade began after one step, at 16.67 ms, and takes 24 steps, so show comes at 416.67 ms
    // and is logged as 417.
    runFor(300);
    EXPECT_EQ(log, (std::vector<std::string>{"slot create ", "start hide", "start destroy", "slot show @417"}));
    EXPECT_EQ(scenes.view("start"), nullptr);
    EXPECT_EQ(layer.numChildren(), 1);
    EXPECT_EQ(scenes.currentName(), "slot");
}

TEST_F(SceneTest, KeptScenesAreShownAgainWithoutCreate) {
    scenes.purgeOnSceneChange = false;
    scenes.registerScene("a", recorder("a"));
    scenes.registerScene("b", recorder("b"));
    scenes.gotoScene("a", {"none", 0, {}});
    runFor(20);
    scenes.gotoScene("b", {"none", 0, {}});
    runFor(20);
    log.clear();
    scenes.gotoScene("a", {"none", 0, {}});
    runFor(20);
    // No second "a create": the kept scene only gets its show, on the third step (50 ms).
    EXPECT_EQ(log, (std::vector<std::string>{"b hide", "a show @50"}));
    EXPECT_FALSE(scenes.view("b")->isVisible);
}

TEST_F(SceneTest, GotoFromShowAndUnknownNames) {
    scenes.registerScene("b", recorder("b"));
    SceneHandlers a = recorder("a");
    a.show = [this](const SceneParams&) {
        log.push_back("a show");
        scenes.gotoScene("b", {"crossFade", 100, {}});  // leaving from inside its own handler
    };
    scenes.registerScene("a", a);
    scenes.gotoScene("nowhere");
    EXPECT_EQ(scenes.currentName(), "");
    scenes.gotoScene("a", {"crossFade", 100, {}});
    runFor(250);
    EXPECT_EQ(scenes.currentName(), "b");
    // The fade to a ends at 100 ms, and the one its show handler starts takes 100 ms more.
    EXPECT_EQ(log.back(), "b show @200");
    EXPECT_EQ(scenes.scene("a"), nullptr);
}

TEST_F(SceneTest, ANewGotoDuringAFadeFinishesTheFirst) {
    scenes.registerScene("a", recorder("a"));
    scenes.registerScene("b", recorder("b"));
    scenes.gotoScene("a", {"crossFade", 400, {}});
    runFor(100);
    scenes.gotoScene("b", {"crossFade", 400, {}});
    // The second goto cuts the 400 ms fade short: a gets its show at 100 ms, before b is created.
    // The fade to b then runs its full length, from 100 to 500 ms.
    EXPECT_EQ(log, (std::vector<std::string>{"a create ", "a show @100", "b create "}));
    runFor(400);
    EXPECT_EQ(log.back(), "b show @500");
}

}  // namespace
}  // namespace qe
