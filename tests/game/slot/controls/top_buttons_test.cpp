/*
 * Opens the slot scene through the controls fixture, taps its map, volume and leaderboard buttons
 * and checks what follows: the current scene, the visible sound button, the alert raised. What a
 * case depends on, such as the sound setting or the world package on disk, is put in place before
 * open(). A tap that leaves the machine needs time to pass before the new scene's name can be
 * checked.
 */
#include <filesystem>
#include <fstream>

#include "game/core/audio/sounds.h"
#include "game/core/ui/alerts.h"
#include "tests/game/slot/controls/controls_fixture.h"
#include "game/slot/rubies/rubies_box.h"

namespace game::slot::test {
namespace {

using TopButtons = ControlsFixture;

TEST_F(TopButtons, MapButtonIsRefusedDuringASpinAFeatureOrARubyFlight) {
    useOrdinaryOdds();
    globals().slot = 1;
    ASSERT_TRUE(open());
    withoutShows();  // a win show covering the map button would refuse it for its own reason
    bool flying = true;
    // The flight is faked: the hook reads the local flag by reference, so flipping the flag ends
    // it without any rubies on screen.
    controls->rubiesFlying = [&flying] { return flying; };
    tap(controls->mapButton);  // rubies in the air
    EXPECT_EQ(app->scenes().currentName(), "slot");
    flying = false;

    tap(controls->spinBtn);
    ASSERT_TRUE(scene->spin().spinInProgress);
    tap(controls->mapButton);
    advance(500);
    EXPECT_EQ(app->scenes().currentName(), "slot");
    runUntilIdle();

    // The feature is only pushed as a mode, not played; popMode() takes it off again, so the last
    // tap below meets no refusal.
    scene->pushWonMode(slot_rules::Mode::Scatter);
    tap(controls->mapButton);
    advance(500);
    EXPECT_EQ(app->scenes().currentName(), "slot");
    scene->popMode();

    tap(controls->mapButton);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(globals().slot));
    // Checked before any time passes: the accepted tap itself must already have dropped the
    // scene's listeners and recorded timers.
    EXPECT_EQ(ctx().bus.runtimeListenerCount("coinsAmountUpdate"), ownListeners("coinsAmountUpdate"));
    EXPECT_EQ(ctx().bus.runtimeListenerCount("spinColumns"), ownListeners("spinColumns"));
    EXPECT_EQ(ctx().timers.recordedCount(), 0);
    leftScene();
    advance(500);
    EXPECT_EQ(app->scenes().currentName(), "start");
}

TEST_F(TopButtons, TheWayBackToTheLobbyFetchesAWorldPackageThatIsMissing) {
    // A machine opened straight from start-up (--slot on a first start) has no world package
    // behind it; the lobby can't stand without one.
    for (const bool installed : {true, false}) {
        SCOPED_TRACE(installed ? "world installed" : "world missing");
        appinfo::AppInfo info;
        appinfo::WorldEntry europe;
        europe.world = "Europe";
        info.worlds = {europe};
        globals().appInfo = info;
        globals().world = 1;
        // Both passes share one temporary folder, so the package written by the first pass must go
        // or the second would find it.
        std::filesystem::remove_all(temporary / "worlds");
        if (installed) {
            std::filesystem::create_directories(temporary / "worlds/Europe");
            std::ofstream(temporary / europe.zipPath()) << "zip";
        }
        ASSERT_TRUE(open());
        tap(controls->mapButton);
        leftScene();
        advance(500);
        EXPECT_EQ(app->scenes().currentName(), installed ? "start" : "loading");
    }
}

TEST_F(TopButtons, VolumeButtonsToggleTheSoundAndShowTheOtherFace) {
    ASSERT_TRUE(open());
    EXPECT_TRUE(controls->volumeOn->isVisible);
    EXPECT_FALSE(controls->volumeOff->isVisible);
    tap(controls->volumeOn);
    EXPECT_FALSE(ctx().sounds.isOn());
    EXPECT_FLOAT_EQ(app->audio().masterVolume(), 0);
    EXPECT_TRUE(controls->volumeOff->isVisible);
    EXPECT_FALSE(controls->volumeOn->isVisible);
    tap(controls->volumeOff);
    EXPECT_TRUE(ctx().sounds.isOn());
    EXPECT_FLOAT_EQ(app->audio().masterVolume(), 1);
}

TEST_F(TopButtons, ASceneOpenedWithSoundOffShowsTheOffButton) {
    ctx().sounds.setOn(false);
    ASSERT_TRUE(open());
    EXPECT_TRUE(controls->volumeOff->isVisible);
    EXPECT_FALSE(controls->volumeOn->isVisible);
}

TEST_F(TopButtons, LeaderboardSaysThePlayerIsNotSignedIn) {
    ASSERT_TRUE(open());
    tap(controls->highscoreButton);
    // Fatal on purpose, since the next line dereferences begin(), which an empty collection
    // doesn't allow.
    ASSERT_EQ(ctx().alerts.nalerts().size(), 1u);
    EXPECT_NE(ctx().alerts.nalerts().begin()->second.message.find("not signed in"), std::string::npos);
}

}  // namespace
}  // namespace game::slot::test
