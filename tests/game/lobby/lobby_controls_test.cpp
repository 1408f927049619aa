// The lobby's controls on a headless App: the buy buttons open the coin store through the
// context, the invite choices and "other apps" open their addresses, the sound and social
// toggles.
#include <gtest/gtest.h>

#include "codec/url.h"
#include "tests/game/lobby/lobby_fixture.h"

namespace game::test {
namespace {

// Calls the lobby's controls directly and watches where each call ends up: the store hook in the
// context, the addresses collected in `opened`, the open dialogs, or the saved record. Where a
// dialog comes between, nothing may happen until the test presses a button, and then only what
// that button stands for. Buttons are numbered from 1, in the order they are shown.
class Controls : public LobbyFixture {
protected:
    lobby::LobbyControls* controls() {
        // Set before the scene is built, so that the show of a first lobby doesn't get in the way.
        // An open lobby is used again.
        globals().initialLaunch = false;
        if (!scene()) openLobby();
        return scene()->controls();
    }
};

TEST_F(Controls, TheBuyButtonsOpenTheCoinStoreOnce) {
    int opens = 0;
    ctx().openCoinStore = [&] { ++opens; };
    lobby::LobbyControls* c = controls();
    EXPECT_EQ(opens, 0) << "not before a press";
    c->buy();
    EXPECT_EQ(opens, 1);
}

TEST_F(Controls, InvitesAndOtherAppsOpenTheirAddresses) {
    lobby::LobbyControls* c = controls();
    c->invite("email");
    c->invite("sms");
    ASSERT_EQ(opened.size(), 2u);
    // `rfind` with position 0 tests the beginning only. Blanks and "!" must arrive as %20 and %21,
    // or the address would break off at the first blank.
    EXPECT_EQ(opened[0].rfind("mailto:?subject=This%20is%20an%20awesome%20slot%20game%21&body=", 0), 0u) << opened[0];
    EXPECT_NE(opened[0].find("Click%20here%20to%20download"), std::string::npos) << opened[0];
    EXPECT_EQ(opened[1].rfind("sms:?body=Hey%21%20I%20just%20played", 0), 0u) << opened[1];
    // The store address depends on the current app store and is itself escaped, since it travels
    // inside the message body.
    const std::string store = ctx().settings.storePageUrl.at(globals().appstore);
    EXPECT_NE(opened[1].find(codec::urlEscape(store)), std::string::npos) << opened[1];

    c->otherApps();
    auto open = app->dialogs().openAlerts();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].title, "Tovimark");
    // "Later" closes the dialog without opening an address: the count stays at the two invites.
    app->dialogs().press(open[0].id, 1);  // "Later"
    EXPECT_EQ(opened.size(), 2u);
    c->otherApps();
    open = app->dialogs().openAlerts();
    ASSERT_EQ(open.size(), 1u);
    app->dialogs().press(open[0].id, 2);  // "Sure!"
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[2], ctx().settings.otherAppsUrl.at(globals().appstore));
}

TEST_F(Controls, SocialToggleSaysThePayOfTheLevelAndSwitchesOffOnConfirm) {
    const struct {
        int level;
        const char* pay;
    } cases[] = {{14, "500"}, {15, "1000"}, {40, "2000"}};
    for (const auto& c : cases) {
        globals().level = c.level;
        globals().appdata.facebook_activated = "yes";
        globals().initialLaunch = false;
        // The scene is entered again in each round, after level and record are set, so the new
        // controls start from "yes" although the round before ended in "no".
        scenes::gotoScene(ctx(), "start");
        runFor(450);
        lobby::LobbyControls* controls = scene()->controls();
        ASSERT_TRUE(controls->optinButton()->isVisible);
        controls->toggleSocial();
        auto open = app->dialogs().openAlerts();
        ASSERT_EQ(open.size(), 1u);
        EXPECT_EQ(open[0].title, "Disable facebook?");
        EXPECT_EQ(open[0].message, std::string("Each level will stop pay ") + c.pay + " free coins.");
        // The switch takes effect only with this press: record, save file and visible button
        // change together.
        app->dialogs().press(open[0].id, 2);  // "Confirm"
        EXPECT_EQ(globals().appdata.facebook_activated, "no");
        EXPECT_TRUE(controls->optoutButton()->isVisible);
        auto stored = ctx().saves.readAppData("appdata");
        ASSERT_TRUE(stored);
        EXPECT_EQ((*stored)["facebook_activated"], "no");
    }
}

TEST_F(Controls, SoundTogglesTheOneButtonShown) {
    lobby::LobbyControls* c = controls();
    ASSERT_TRUE(ctx().sounds.isOn());
    // One of the two buttons is visible at a time and shows the current state; a toggle has to
    // change the sound and swap both.
    EXPECT_TRUE(c->soundOnButton()->isVisible);
    c->toggleSound();
    EXPECT_FALSE(ctx().sounds.isOn());
    EXPECT_TRUE(c->soundOffButton()->isVisible);
    EXPECT_FALSE(c->soundOnButton()->isVisible);
    c->toggleSound();
    EXPECT_TRUE(ctx().sounds.isOn());
}

}  // namespace
}  // namespace game::test
