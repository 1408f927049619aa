// The two-picture push button on a headless App: the phases it reports, the picture it shows,
// and where the touch focus stays.
#include "game/core/ui/push_button.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "tests/game/core/temp_dir.h"
#include "tests/game/support/headless_game.h"

namespace game::creator {
namespace {

// Runs one button on a real App and logs each phase with the pressed look at that moment. The
// folder is declared before the app, so it outlives the app even without TearDown.
class PushButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pictures are missing on purpose: placeholders of the given size are enough here.
        previousSink = qe::log::setSink([](qe::log::Level, std::string_view) {});
        // Built after the log sink is swapped, so that messages about missing pictures are
        // swallowed from the start.
        app = std::make_unique<qe::App>(test::headlessOptions(dir.file("docs"), dir.file("temp")));
        ASSERT_TRUE(app->ok());
        button = newPushButton(app->input(), app->stage(), "spin", "spinbutton", 100, 100, 40, 20);
        button->onEvent = [this](PushButton& b, ButtonPhase phase) {
            seen.emplace_back(phaseName(phase), b.isPressed());
        };
    }
    void TearDown() override {
        // The app goes first, while the quiet sink is still in place. The button pointer is not to
        // be used after this.
        app.reset();
        qe::log::setSink(previousSink);
    }
    // Every touch uses id 0, which is why the tests ask for focus(0).
    void touch(qe::TouchPhase phase, float x, float y) { app->input().touch(phase, x, y, 0, app->clock().nowMs()); }

    test::TempDir dir;
    std::unique_ptr<qe::App> app;
    qe::log::Sink previousSink;
    PushButton* button = nullptr;
    std::vector<std::pair<std::string, bool>> seen;  // phase name, pressed look when reported
};

TEST_F(PushButtonTest, PressDragOffAndBackThenReleaseOnIt) {
    EXPECT_TRUE(button->normal->isVisible);
    EXPECT_FALSE(button->over->isVisible);
    touch(qe::TouchPhase::Began, 100, 100);
    EXPECT_TRUE(button->over->isVisible);
    // The press takes the focus, so later moves reach the button even at 200, 200, well outside
    // it.
    EXPECT_EQ(app->input().focus(0), button);
    touch(qe::TouchPhase::Moved, 200, 200);  // off the button: the normal picture again
    EXPECT_FALSE(button->isPressed());
    EXPECT_TRUE(button->normal->isVisible);
    touch(qe::TouchPhase::Moved, 105, 102);
    EXPECT_TRUE(button->isPressed());
    touch(qe::TouchPhase::Ended, 105, 102);
    // The look changes before the handler is called: the press already reports true, and the
    // release already false.
    const std::vector<std::pair<std::string, bool>> expected = {
        {"press", true}, {"moved", false}, {"moved", true}, {"release", false}};
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(button->over->isVisible);
    EXPECT_EQ(app->input().focus(0), nullptr);
}

TEST_F(PushButtonTest, EndingOffTheButtonOrCancellingIsNoRelease) {
    for (const auto phase : {qe::TouchPhase::Ended, qe::TouchPhase::Cancelled}) {
        seen.clear();
        touch(qe::TouchPhase::Began, 100, 100);
        touch(qe::TouchPhase::Moved, 300, 300);
        // A lifted finger ends off the button, at 300, but the cancelled touch ends on it, at 100.
        // Both must report "cancelled", so a position on the button doesn't turn a cancelled touch
        // into a release.
        touch(phase, phase == qe::TouchPhase::Ended ? 300.f : 100.f, phase == qe::TouchPhase::Ended ? 300.f : 100.f);
        ASSERT_EQ(seen.size(), 3u);
        EXPECT_EQ(seen.back().first, "cancelled");
        EXPECT_FALSE(button->isPressed());
        EXPECT_TRUE(button->normal->isVisible);
    }
}

// A release counts only after a press on the button itself; sliding onto it and letting go does
// nothing.
TEST_F(PushButtonTest, ATouchThatBeganElsewhereIsTakenButNotReported) {
    touch(qe::TouchPhase::Began, 300, 300);
    touch(qe::TouchPhase::Moved, 100, 100);
    touch(qe::TouchPhase::Ended, 100, 100);
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(button->isPressed());
}

TEST_F(PushButtonTest, TheHandlerMayRemoveTheButton) {
    // Replaces the logging handler. The button is removed while its own release is still being
    // handled, so the code that runs after the handler must cope with that.
    button->onEvent = [](PushButton& b, ButtonPhase phase) {
        if (phase == ButtonPhase::Release) b.removeSelf();
    };
    const int before = app->stage().numChildren();
    touch(qe::TouchPhase::Began, 100, 100);
    touch(qe::TouchPhase::Ended, 100, 100);
    // One step is run before counting, so the app also has to get through a frame after the
    // removal.
    app->advance(qe::App::kStepMs);
    EXPECT_EQ(app->stage().numChildren(), before - 1);
}

}  // namespace
}  // namespace game::creator
