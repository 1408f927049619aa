// The lobby on a headless App: cards, the download panel, signs, keys and the intro.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/game/lobby/lobby_fixture.h"

namespace game::test {
namespace {

// Follows a choice in the lobby from the card to the scene it leads to: refused by level or by the
// definition check, downloaded under a panel, or opened straight from the disk. `choose` takes the
// index of a card and `launch` holds what is under way, which a test inspects while it feeds the
// fake server with progress and answers. The three cities of the first world are Paris, London and
// Rome, at indexes 0 to 2. Level, world and files on disk must be in place before `openLobby`.
class Lobby : public LobbyFixture {
protected:
    std::string machineZip() {
        // Holds a folder entry and a file inside that folder, so unpacking has to create
        // directories as well as write files.
        return zipBytes(dir.path() / "m.zip", {{"background.jpg", "B"}, {"pics/", ""}, {"pics/cherry.png", "C"}});
    }
    void later() {
        // Not the first lobby of the run: no unlock show, the saved offset applies.
        globals().initialLaunch = false;
    }
};

TEST_F(Lobby, CardsOpenOrTellTheLevelAndTheCoinBoxCounts) {
    later();
    globals().level = 5;  // Rome (level 1) is reached but not activated
    lobby::LobbyScene* lobby = openLobby();
    ASSERT_NE(lobby, nullptr);
    ASSERT_EQ(lobby->map()->cards().size(), 3u);
    // The picture follows the level alone, while `choose` also asks for the activation. A card can
    // therefore look open and still be refused below.
    EXPECT_FALSE(lobby->map()->cards()[2]->locked()) << "reached: the unlocked art, activated or not";
    EXPECT_FALSE(globals().initialLaunch);

    lobby->choose(2);
    auto open = app->dialogs().openAlerts();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].title, "Level 1 required");
    EXPECT_EQ(open[0].message, "Unlock the city of Rome at Level 1.");
    EXPECT_TRUE(lobby->launch() == nullptr);

    // The coin box counts up; a second update first jumps to the first target.
    qe::Text* coins = lobby->controls()->coinsText();
    EXPECT_EQ(coins->text(), "800");
    // The amount arrives as text, and "animate" asks for counting. After 20 ms the box must show
    // something between 800 and 1.600.
    ctx().bus.dispatchEvent("coinsAmountUpdate", json{{"str", "1600"}, {"animate", "animate"}});
    runFor(20);
    EXPECT_NE(coins->text(), "800");
    EXPECT_NE(coins->text(), "1.600");
    // The count starts from 1.600, not from the half-way number, so the target of the first update
    // is never skipped.
    ctx().bus.dispatchEvent("coinsAmountUpdate", json{{"str", "1234567"}, {"animate", "animate"}});
    EXPECT_EQ(coins->text(), "1.600");
    runFor(200);
    EXPECT_EQ(coins->text(), "1.234.567");
    // Without "animate" the box takes the new amount at once.
    ctx().bus.dispatchEvent("coinsAmountUpdate", json{{"str", "5"}});
    EXPECT_EQ(coins->text(), "5");
}

TEST_F(Lobby, ChoosingAMissingMachineDownloadsItWithThePanelThenLoadsIt) {
    later();
    lobby::LobbyScene* lobby = openLobby();
    lobby->choose(0);
    Globals& g = globals();
    ASSERT_TRUE(std::holds_alternative<int>(g.slot));
    // Slots are numbered from 1: card 0 becomes slot 1.
    EXPECT_EQ(std::get<int>(g.slot), 1);
    EXPECT_EQ(g.slot_array.value("city", ""), "Paris");
    const auto* download = lastRequest();
    ASSERT_NE(download, nullptr);
    EXPECT_EQ(download->request.url, "http://packages.test/slots/slots/Paris.zip");
    ASSERT_NE(lobby->launch(), nullptr);
    scenes::DownloadPanel* panel = lobby->launch()->panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->text()->text(), "0% completed");
    // 333 of 1000 is 33.3 percent. The text rounds up to 34, while the bar keeps the exact 0.333.
    http->progress(download->id, 333, 1000);
    runFor(250);
    EXPECT_EQ(panel->text()->text(), "34% completed");
    EXPECT_NEAR(panel->bar()->xScale, 0.333, 1e-3);

    http->respond(download->id, 200, machineZip());
    // Unpacking and the scene change take several frames; "loading" is passed on the way to
    // "slot".
    runUntil([&] { return reached("slot"); });
    EXPECT_TRUE(reached("loading"));
    EXPECT_TRUE(reached("slot"));
    // The zip stays beside the unpacked files. A zip in this place is what makes a machine count
    // as installed, as the tests with London show.
    EXPECT_TRUE(fs::is_regular_file(temp() / "worlds/Europe/slots/Paris/Paris.zip"));
    EXPECT_TRUE(fs::is_regular_file(temp() / "worlds/Europe/slots/Paris/pics/cherry.png"));
    auto stored = ctx().saves.readAppData("appdata");
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["playing_slot"], 1);
}

TEST_F(Lobby, AFailedDownloadRemovesThePanelAndOffersRetry) {
    later();
    lobby::LobbyScene* lobby = openLobby();
    lobby->choose(0);
    const auto first = lastRequest()->id;
    http->respond(first, 500, "broken");
    runFor(50);
    // The launch outlives its panel, because Retry goes on from it.
    ASSERT_NE(lobby->launch(), nullptr);
    EXPECT_EQ(lobby->launch()->panel(), nullptr) << "no frozen panel";
    auto open = app->dialogs().openAlerts();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].title, "Oops!");
    EXPECT_EQ(open[0].buttons, (std::vector<std::string>{"Retry", "Cancel"}));
    EXPECT_FALSE(fs::exists(temp() / "worlds/Europe/slots/Paris/Paris.zip")) << "nothing half-installed";
    // Nothing blocks the map: a touch reaches a card again once the alert is answered.
    app->dialogs().press(open[0].id, 1);
    runFor(50);
    ASSERT_NE(lobby->launch()->panel(), nullptr) << "Retry shows the panel again";
    // Asked for again instead of using `first`: Retry sends a new request with its own id.
    http->respond(lastRequest()->id, 200, machineZip());
    runUntil([&] { return reached("slot"); });
    EXPECT_TRUE(reached("slot"));
}

TEST_F(Lobby, ChoosingAnInstalledMachineLeavesAtOnceAndABrokenOneIsRefused) {
    later();
    globals().level = 2;
    std::vector<std::string> checked;
    // Returns the problems found; an empty list lets the machine through. Here Paris has one and
    // London none.
    ctx().definitionCheck = [&](const json& d) {
        checked.push_back(d.value("city", ""));
        return d.value("city", "") == "Paris" ? std::vector<std::string>{"odds.references: no reference 0"}
                                              : std::vector<std::string>{};
    };
    fs::create_directories(temp() / "worlds/Europe/slots/London");
    // The content is no real zip, so this also shows that an installed machine is not unpacked
    // again.
    std::ofstream(temp() / "worlds/Europe/slots/London/London.zip") << "installed";
    lobby::LobbyScene* lobby = openLobby();
    lobby->choose(0);
    auto open = app->dialogs().openAlerts();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].title, "Paris");
    EXPECT_EQ(lobby->launch(), nullptr) << "nothing is under way";
    // One request is allowed, as the bonus bar asks for its time when the lobby is built.
    EXPECT_TRUE(http->sent().size() <= 1u) << "no download for a refused machine";
    app->dialogs().press(open[0].id, 1);

    lobby->choose(1);
    ASSERT_NE(lobby->launch(), nullptr);
    // Nothing to download, hence no panel.
    EXPECT_EQ(lobby->launch()->panel(), nullptr);
    runUntil([&] { return reached("slot"); }, 3000);
    EXPECT_TRUE(reached("slot"));
    // Each machine is checked once, when it is chosen, and before anything is loaded.
    EXPECT_EQ(checked, (std::vector<std::string>{"Paris", "London"}));
}

TEST_F(Lobby, SignsSwitchWorldsAndTheLastOneIsComingSoon) {
    later();
    // World 2 is the last one here, so a step of +1 must leave it unchanged and only show the
    // alert.
    globals().world = 2;
    lobby::LobbyScene* lobby = openLobby();
    lobby->switchWorld(+1);
    auto open = app->dialogs().openAlerts();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].message, "Coming soon. Stay tuned!");
    EXPECT_EQ(globals().world, 2);
    app->dialogs().press(open[0].id, 1);

    // Any offset but 0 will do: it belongs to the old world and has to be reset, or the new map
    // would open scrolled to a place that isn't its own.
    globals().appdata.prevPos_slot = -120;
    press("pageup");  // the previous world
    EXPECT_EQ(globals().world, 1);
    EXPECT_EQ(globals().appdata.world, 1);
    EXPECT_EQ(globals().appdata.prevPos_slot, 0);
    auto stored = ctx().saves.readAppData("appdata");
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["world"], 1);
    // The lobby counts as left at once, while the scene change is still to run.
    EXPECT_TRUE(lobby->left());
    runUntil([&] { return reached("loading"); }, 1000);
    EXPECT_TRUE(reached("loading"));
}

TEST_F(Lobby, KeysScrollFocusAndOpen) {
    later();
    globals().level = 2;
    fs::create_directories(temp() / "worlds/Europe/slots/London");
    std::ofstream(temp() / "worlds/Europe/slots/London/London.zip") << "installed";
    lobby::LobbyScene* lobby = openLobby();
    // Gives the map enough width to scroll and glide without meeting its end.
    lobby->map()->scroll().setContentWidth(3000);
    const float start = lobby->map()->scroll().offset();
    app->input().key("right", qe::KeyPhase::Down);
    runFor(300);
    app->input().key("right", qe::KeyPhase::Up);
    const float held = lobby->map()->scroll().offset();
    // Moving on to the right makes the offset smaller, so the comparisons here run downwards.
    EXPECT_LT(held, start - 20) << "Right moves the map on";
    runFor(500);
    EXPECT_LT(lobby->map()->scroll().offset(), held) << "and it glides on after the key";
    runFor(3000);
    EXPECT_FALSE(lobby->map()->scroll().moving());
    // Saved when the map has come to rest, so the next lobby can open at the same place.
    EXPECT_EQ(globals().appdata.prevPos_slot, lobby->map()->scroll().offset()) << "the resting offset is kept";

    press("tab");
    ASSERT_TRUE(lobby->focused());
    EXPECT_EQ(*lobby->focused(), 0u);
    EXPECT_TRUE(lobby->focusRing()->isVisible);
    // Focus goes only to cards that can be opened. With Rome out, the round is 0, 1 and back to 0.
    press("tab");
    EXPECT_EQ(*lobby->focused(), 1u) << "London is open at level 2; Rome is not activated";
    press("tab");
    EXPECT_EQ(*lobby->focused(), 0u);
    // Backwards from the first card wraps round to the last open one, which is 1.
    press("up");
    EXPECT_EQ(*lobby->focused(), 1u);
    // London is focused and installed, so Enter leads to the slot without a download.
    press("enter");
    runUntil([&] { return reached("slot"); }, 3000);
    EXPECT_EQ(globals().slot_array.value("city", ""), "London");
}

TEST_F(Lobby, TheFirstLobbyRunsTheUnlockShowAndATouchEndsItAtOnce) {
    // `later` is not called, so this is the first lobby of the run, the one that has the unlock
    // show.
    globals().level = 2;
    lobby::LobbyScene* lobby = openLobby();
    ASSERT_TRUE(lobby->map()->introRunning());
    auto& cards = lobby->map()->cards();
    for (auto& card : cards) EXPECT_TRUE(card->flying()) << card->city().city << ": its lock is still to fly off";
    ASSERT_NE(lobby->map()->arrow(), nullptr);
    EXPECT_FALSE(lobby->map()->arrow()->isVisible) << "the arrow drops in later";
    // Any touch on the map ends the whole intro at once.
    app->input().touch(qe::TouchPhase::Began, 20, 150, 0, app->clock().nowMs());
    app->input().touch(qe::TouchPhase::Ended, 20, 150, 0, app->clock().nowMs());
    EXPECT_FALSE(lobby->map()->introRunning());
    for (auto& card : cards) {
        EXPECT_FALSE(card->flying());
        EXPECT_FALSE(card->locked()) << card->city().city << ": reached (Rome too, activated or not)";
    }
    // The end state must be complete: the arrow stands there as if it had dropped in by itself.
    EXPECT_TRUE(lobby->map()->arrow()->isVisible);
}

TEST_F(Lobby, StartUpKnowsThePicturesTheLobbyIsFirstBuiltWith) {
    const std::string temporary = temp().string() + "/";
    // True if any path contains the part; the folder or the name is enough, the full path need not
    // be known.
    auto has = [](const std::vector<std::string>& files, const std::string& part) {
        return std::any_of(files.begin(), files.end(), [&](const std::string& f) { return f.find(part) != std::string::npos; });
    };
    struct Case {
        const char* what;
        int world;
        bool firstLobby, seenTutorial;
        const char* shown;
        const char* notShown;
        bool tutorial;
    };
    // The tutorial picture is listed only if both hold: first lobby and tutorial not yet seen. An
    // unknown world such as 9 falls back to the first.
    const Case cases[] = {
        {"a new player's first lobby", 1, true, false, "worlds/Europe/", "worlds/America/", true},
        {"the tutorial seen", 1, true, true, "worlds/Europe/", "worlds/America/", false},
        {"a later lobby of the run", 2, false, false, "worlds/America/", "worlds/Europe/", false},
        {"a world that doesn't exist: the first", 9, false, false, "worlds/Europe/", "worlds/America/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        globals().world = c.world;
        globals().initialLaunch = c.firstLobby;
        globals().appdata.has_seen_tutorial = c.seenTutorial;
        const std::vector<std::string> files = lobby::lobbyPictureFiles(globals(), temporary);
        ASSERT_FALSE(files.empty());
        EXPECT_NE(files.front().find("bonusbar"), std::string::npos) << "the bar is built first";
        EXPECT_TRUE(has(files, temporary + c.shown));
        // Pictures of the other world would be loaded for nothing, so their absence is checked as
        // well.
        EXPECT_FALSE(has(files, c.notShown));
        EXPECT_EQ(has(files, "tutorial_bonus"), c.tutorial);
    }
    // No app info: no map, only the bar.
    globals().appInfo.reset();
    const std::vector<std::string> files = lobby::lobbyPictureFiles(globals(), temporary);
    EXPECT_FALSE(has(files, "worlds/"));
    EXPECT_TRUE(has(files, "bonusbar"));
}

}  // namespace
}  // namespace game::test
