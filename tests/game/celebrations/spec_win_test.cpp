// The start and end steps every show shares: blocker, autoplay pause and resumption, the end
// event, flags of the scene; unknown kinds; leaving the scene in the middle of a show.
#include "game/celebrations/spec_win.h"

#include "game/core/anim/shake.h"
#include "tests/game/celebrations/show_fixture.h"

namespace {

using namespace game;
using game::test::ShowFixture;

struct ShowCase {
    const char* kind;
    double endMs;  // when the show closes
};
const ShowCase kShows[] = {{"bigWin", 3850}, {"epicWin", 3850}, {"fiveInARow", 3600}};

using SpecWin = ShowFixture;

TEST_F(SpecWin, EveryShowBlocksTouchesUntilItEndsOnceAndLeavesTheMachineReady) {
    for (const ShowCase& show : kShows) {
        SCOPED_TRACE(show.kind);
        events.clear();
        const double t0 = now();
        qe::Group* group = start(show.kind, 0);
        ASSERT_NE(group, nullptr);
        auto groupRef = group->handle();
        EXPECT_EQ(group->parent(), view);
        EXPECT_EQ(view->indexOf(group), view->numChildren() - 1);
        EXPECT_EQ(activeSpecWinGroup, show.kind);
        EXPECT_TRUE(hasSpecWinGroup);
        EXPECT_EQ(timerCancels > 0, true);

        // Touches reach nothing below while the show runs, early and late in it.
        EXPECT_FALSE(touchMachine());
        advanceTo(t0 + show.endMs - 150);
        EXPECT_FALSE(touchMachine());
        EXPECT_TRUE(groupRef.valid());
        EXPECT_EQ(count("animationComplete"), 0);
        EXPECT_TRUE(hasSpecWinGroup);
        EXPECT_FALSE(isGameReady);

        advanceTo(t0 + show.endMs + 100);
        EXPECT_FALSE(groupRef.valid());
        ASSERT_EQ(count("animationComplete"), 1);
        EXPECT_NEAR(events.back().first - t0, show.endMs, 40);
        EXPECT_FALSE(hasSpecWinGroup);
        EXPECT_TRUE(isGameReady);
        EXPECT_TRUE(touchMachine());

        advanceTo(t0 + show.endMs + 2000);
        EXPECT_EQ(count("animationComplete"), 1);
        EXPECT_EQ(count("autoPlay"), 0);  // it was off at the start
        EXPECT_FALSE(autoPlay);
        EXPECT_TRUE(spinBtn->isVisible);
        EXPECT_FALSE(autoplayBtn->isVisible);
        EXPECT_EQ(ctx().timers.recordedCount(), 0);
        EXPECT_EQ(ctx().transitions.recordedCount(), 0);
        advanceTo(now() + 3000);  // the shake of the last show settles before the next one
    }
}

TEST_F(SpecWin, AutoplayIsPausedDuringTheShowAndResumedAfterItsDelay) {
    for (const ShowCase& show : kShows) {
        SCOPED_TRACE(show.kind);
        events.clear();
        autoPlay = true;
        spinBtn->isVisible = false;
        stopBtn->isVisible = true;  // autoplay shows the stop face while the reels spin
        const int cancelsBefore = timerCancels;
        const double t0 = now();
        qe::Group* group = start(show.kind, 0);
        // What the machine sees when told the show is over: everything already put back.
        std::string seenAtEnd;
        auto ref = group->handle();
        const int listener = ctx().bus.addRuntimeListener("animationComplete", [&, ref](creator::Event&) {
            seenAtEnd = std::string(ref.valid() && !ref->isRemoved() ? "group" : "-") +
                        (hasSpecWinGroup ? " showing" : " -") + (isGameReady ? " ready" : " -") +
                        (autoPlay ? " autoplay" : " -") + (autoplayBtn->isVisible ? " button" : " -");
        });
        EXPECT_EQ(timerCancels, cancelsBefore + 1);
        EXPECT_FALSE(autoPlay);

        advanceTo(t0 + show.endMs - 100);
        EXPECT_FALSE(autoPlay);
        advanceTo(t0 + show.endMs + 60);
        ASSERT_EQ(count("animationComplete"), 1);
        const double endedAt = events.back().first;
        EXPECT_TRUE(autoPlay);
        EXPECT_FALSE(spinBtn->isVisible);
        EXPECT_FALSE(stopBtn->isVisible);
        EXPECT_TRUE(autoplayBtn->isVisible);
        EXPECT_EQ(count("autoPlay"), 0);
        EXPECT_EQ(seenAtEnd, "- - ready autoplay button");
        ctx().bus.removeRuntimeListener("animationComplete", listener);

        advanceTo(t0 + show.endMs + 60 + 600);
        ASSERT_EQ(count("autoPlay"), 1);
        EXPECT_NEAR(events.back().first - endedAt, 500, 20);  // autoSpinWinDelay
        advanceTo(now() + 3000);
        EXPECT_EQ(count("autoPlay"), 1);
        autoplayBtn->isVisible = false;
        spinBtn->isVisible = true;
    }
}

TEST_F(SpecWin, AnUnknownKindLogsAndEndsAtTheNextUpdate) {
    qe::test::LogCapture log;
    autoPlay = true;
    qe::Group* group = start("noSuchShow");
    ASSERT_NE(group, nullptr);
    auto groupRef = group->handle();
    EXPECT_EQ(log.count("noSuchShow"), 1);
    EXPECT_EQ(count("animationComplete"), 0);  // the caller has not even stored the group yet
    advanceTo(qe::App::kStepMs);
    EXPECT_FALSE(groupRef.valid());
    EXPECT_EQ(count("animationComplete"), 1);
    EXPECT_FALSE(hasSpecWinGroup);
    EXPECT_TRUE(isGameReady);
    EXPECT_TRUE(autoPlay);
    EXPECT_FALSE(specWin::hasShow("noSuchShow"));
    EXPECT_TRUE(specWin::hasShow("epicWin"));
}

TEST_F(SpecWin, LeavingTheSceneMidShowCancelsItQuietly) {
    for (const ShowCase& show : kShows) {
        SCOPED_TRACE(show.kind);
        events.clear();
        autoPlay = true;
        qe::Group* group = start(show.kind, 300);
        advanceTo(now() + 1000);  // pictures up, dollars falling, machine shaking
        // What the scene does when it is left: cancel everything tracked, remove its view.
        ctx().timers.cancelAll();
        ctx().transitions.cancelAll();
        group->removeSelf();
        advanceTo(now() + 5000);
        EXPECT_EQ(count("animationComplete"), 0);
        EXPECT_EQ(count("autoPlay"), 0);
        EXPECT_FALSE(autoPlay);  // it was paused, and nothing resumes it now
        EXPECT_TRUE(hasSpecWinGroup);
        view->x = view->y = 0;
    }
}

TEST_F(SpecWin, AShowTakenOffTheScreenStillEndsSoTheMachineGoesOn) {
    for (double removedAt : {100.0, 1000.0}) {
        SCOPED_TRACE(removedAt);
        events.clear();
        const double t0 = now();
        qe::Group* group = start("bigWin");
        advanceTo(t0 + removedAt);
        group->removeSelf();
        advanceTo(t0 + 4000);
        EXPECT_EQ(count("animationComplete"), 1);
        EXPECT_FALSE(hasSpecWinGroup);
        EXPECT_TRUE(isGameReady);
        advanceTo(now() + 3000);
    }
}

TEST_F(SpecWin, AViewThatHasGoneIsNotWrittenTo) {
    // The scene's fields live with its view; both go before the show would end.
    struct SceneFields {
        slot_rules::ModeStack mode;
        bool isGameReady = false, autoPlay = true, hasSpecWinGroup = true;
        std::string active;
    };
    auto fields = std::make_unique<SceneFields>();
    qe::Group* other = qe::newGroup(app->sceneLayer());
    specWin::CelebrationRequest r;
    r.gVariables.currentMode = [m = &fields->mode] { return m->current(); };
    r.gVariables.gameReady = [b = &fields->isGameReady] { *b = true; };
    r.spinButton.autoPlay = [a = &fields->autoPlay] { return *a; };
    r.spinButton.setAutoPlay = [a = &fields->autoPlay](bool on) { *a = on; };
    r.localGroup.view = other;
    r.localGroup.setShowing = [h = &fields->hasSpecWinGroup](bool showing) { *h = showing; };
    r.localGroup.setActiveKind = [k = &fields->active](const std::string& kind) { *k = kind; };
    qe::Group* group = specWin::generateDollars(ctx(), "epicWin", r);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(fields->active, "epicWin");
    advanceTo(1000);
    other->removeSelf();
    fields.reset();
    advanceTo(5000);  // under the sanitizer a write through the old fields would be caught
    EXPECT_EQ(count("animationComplete"), 0);
    EXPECT_EQ(count("autoPlay"), 0);
}

TEST_F(SpecWin, WithoutAViewTheShowGoesOnTheStageAndStillEnds) {
    specWin::CelebrationRequest bare;  // nothing of the scene at all
    qe::Group* group = specWin::generateDollars(ctx(), "bigWin", bare);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->parent(), &app->stage());
    advanceTo(4000);
    EXPECT_EQ(count("animationComplete"), 1);
    EXPECT_EQ(count("autoPlay"), 0);
}

}  // namespace
