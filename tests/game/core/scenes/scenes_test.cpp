// The loading scene and the machine choice on a headless App (the lobby's own tests choose
// machines through it: tests/game/lobby).
#include <gtest/gtest.h>

#include "engine/display/image.h"
#include "game/core/mask/generate_mask_file.h"
#include "game/core/scenes/loading_scene.h"
#include "game/core/scenes/machine_choice.h"
#include "tests/game/core/scenes/scene_fixture.h"

namespace game::test {
namespace {

class Scenes : public SceneFixture {
protected:
    // The cast gives null when the scene kept under "loading" is of another type, so the tests
    // assert the pointer before they read through it.
    scenes::LoadingScene* loading() {
        return dynamic_cast<scenes::LoadingScene*>(app->scenes().scene("loading"));
    }

    // Folder entries end in "/" and have no content. The picture lies two folders down, so a
    // correct install has to recreate slots/Paris under the world's own folder, which the
    // first-load test looks for.
    std::string worldZip() {
        return zipBytes(dir.path() / "w.zip", {{"frame.png", "F"}, {"slots/", ""}, {"slots/Paris/", ""},
                                               {"slots/Paris/slot_image.png", "P"}});
    }
    std::string machineZip() {
        return zipBytes(dir.path() / "m.zip", {{"background.jpg", "B"}, {"pics/", ""}, {"pics/cherry.png", "C"}});
    }
};

// Covers the whole first visit in order: the splash at once, the world's package after the
// cross-fade, then the first city's package, then the lobby. Each request is answered by hand, so
// the scene can't get ahead of the checks.
TEST_F(Scenes, FirstLoadFetchesWorldThenFirstCityWithTheBarAndHandsOverToTheLobby) {
    scenes::gotoScene(ctx(), "loading", json{{"whatToLoad", "start"}});
    EXPECT_EQ(globals().scene, "loading");
    EXPECT_EQ(globals().session, 1);
    scenes::LoadingScene* scene = loading();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->splash()->width, 568);
    EXPECT_EQ(scene->splash()->height, 320);
    EXPECT_EQ(scene->splash()->x, 240);
    EXPECT_NE(scene->splash()->path().find("loading_bg.png"), std::string::npos);
    EXPECT_EQ(scene->label()->text(), "Loading");
    EXPECT_EQ(scene->label()->size(), 20);
    EXPECT_EQ(scene->label()->y, 250);
    EXPECT_EQ(scene->spinner()->x, 240);
    EXPECT_EQ(scene->spinner()->y, 279);
    EXPECT_TRUE(scene->spinner()->isPlaying());

    runFor(450);  // the cross-fade ends; the scene starts its work
    ASSERT_EQ(http->sent().size(), 1u);
    EXPECT_EQ(http->sent()[0].request.url, "http://packages.test/slots/worlds/Europe.zip");
    EXPECT_EQ(scene->progressBar(), nullptr) << "no bar before the first report";

    // With two packages to fetch, each is worth half the bar: 50 of 100 is half of the first, so
    // (0 + 0.5) / 2 = 0.25 and the text reads 25%.
    http->progress(http->sent()[0].id, 50, 100);
    runFor(250);
    // The bar doesn't exist until progress is reported, so it is fetched only now. The same
    // pointer is read again after the world is installed, so the scene must keep this rectangle
    // for both packages.
    qe::Rect* bar = scene->progressBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->width, scenes::LoadingScene::kTrackWidth - 4) << "inside its track";
    EXPECT_LT(bar->y + bar->height / 2, 320) << "above the screen's bottom edge";
    EXPECT_EQ(bar->anchorX, 0) << "grows from the track's left end";
    // The anchor is at the left end, so x is half a width left of 240. The full bar is therefore
    // centred on 240, while scaling moves only its right end.
    EXPECT_EQ(bar->x, 240 - bar->width / 2);
    EXPECT_EQ(bar->fill, qe::Fill(qe::Color{17, 183, 0, 255}));
    EXPECT_NEAR(bar->xScale, 0.25, 1e-3) << "half of the first of two packages";
    EXPECT_EQ(scene->progressText()->text(), "25%");

    http->respond(http->sent()[0].id, 200, worldZip());
    // The wait's outcome isn't looked at here, so the count is asserted next, before the second
    // request is read by its index.
    runUntil([&] { return http->sent().size() == 2; });
    ASSERT_EQ(http->sent().size(), 2u);
    EXPECT_EQ(http->sent()[1].request.url, "http://packages.test/slots/slots/Paris.zip");
    runFor(250);
    EXPECT_NEAR(bar->xScale, 0.5, 1e-3) << "the world is in: half the width";
    EXPECT_TRUE(fs::is_regular_file(temp() / "worlds/Europe/Europe.zip"));
    EXPECT_TRUE(fs::is_regular_file(temp() / "worlds/Europe/slots/Paris/slot_image.png"));

    http->respond(http->sent()[1].id, 200, machineZip());
    // The city's zip appearing in its folder marks the end of the install, and the clock read
    // right after it is the start of the measured hand-over. The leeway of 40 ms allows 560 to
    // 640.
    runUntil([&] { return fs::exists(temp() / "worlds/Europe/slots/Paris/Paris.zip"); });
    const double installed = app->clock().nowMs();
    runUntil([&] { return reached("start"); });
    ASSERT_TRUE(reached("start"));
    // 200 ms hand-over, then the 400 ms cross-fade.
    EXPECT_NEAR(shown.back().second - installed, 600, 40);
    EXPECT_EQ(globals().scene, "start");
    // The session number goes up with the scene change: 1 for the loading scene, 2 for the lobby.
    EXPECT_EQ(globals().session, 2);
}

TEST_F(Scenes, InstalledWorldOutsideEuropeGoesStraightOnWithoutBar) {
    globals().world = 2;
    fs::create_directories(temp() / "worlds/America");
    // The content isn't a real archive, so it is the file's presence that counts as installed. The
    // temporary stream closes at the end of the statement, before the scene looks for the file.
    std::ofstream(temp() / "worlds/America/America.zip") << "installed";
    scenes::gotoScene(ctx(), "loading", json{{"whatToLoad", "start"}});
    // Two 400 ms cross-fades and the 200 ms hand-over take 1000 ms, which leaves 100 ms to spare.
    runFor(450 + 200 + 450);
    EXPECT_TRUE(http->sent().empty());
    EXPECT_TRUE(reached("start"));
}

TEST_F(Scenes, FailedPackageShowsOopsWithRetryAndInstallsNothingUntilItArrives) {
    scenes::gotoScene(ctx(), "loading", json{{"whatToLoad", "start"}});
    runFor(450);
    ASSERT_EQ(http->sent().size(), 1u);
    // A failed answer must leave no Europe.zip behind, since a file of that name alone would make
    // a later visit take the world as installed.
    http->respond(http->sent()[0].id, 404, "not here");
    runFor(50);
    auto open = app->dialogs().openAlerts();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].title, "Oops!");
    EXPECT_EQ(open[0].buttons, (std::vector<std::string>{"Retry"}));
    EXPECT_FALSE(fs::exists(temp() / "worlds/Europe/Europe.zip"));
    EXPECT_FALSE(reached("start"));

    // Buttons count from 1, so this is Retry, the only one.
    app->dialogs().press(open[0].id, 1);
    runFor(50);
    ASSERT_EQ(http->sent().size(), 2u);
    // Retry asks for the failed package again instead of moving on to the city. The city's request
    // therefore becomes the third, at index 2.
    EXPECT_EQ(http->sent()[1].request.url, http->sent()[0].request.url);
    http->respond(http->sent()[1].id, 200, worldZip());
    runUntil([&] { return http->sent().size() == 3; });
    ASSERT_EQ(http->sent().size(), 3u);
    http->respond(http->sent()[2].id, 200, machineZip());
    runUntil([&] { return reached("start"); });
    EXPECT_TRUE(reached("start"));
}

TEST_F(Scenes, LoadingForAMachineDrawsTheMaskOnceAndOpensTheMachine) {
    Globals& g = globals();
    g.slot = 1;
    g.slot_array = sampleAppInfo()["worlds"][0]["levels"][0];
    // The two sizes come to 310 and 188. The name is built by the same function the game offers,
    // so the test doesn't spell out its format.
    const fs::path mask = temp() / generateMaskFile::maskFileName(5 * 62, 3 * 60 + 2 * 4);
    for (int visit = 0; visit < 2; ++visit) {
        // Emptied on each visit, so that the machine shown on the first visit can't satisfy the
        // check on the second.
        shown.clear();
        scenes::gotoScene(ctx(), "loading", json{{"whatToLoad", "slot"}});
        runUntil([&] { return reached("slot"); }, 3000);
        EXPECT_TRUE(reached("slot")) << "visit " << visit;
        EXPECT_TRUE(fs::is_regular_file(mask)) << mask;
    }
    EXPECT_TRUE(http->sent().empty());

    // The high-roller machine shows its own splash.
    g.slot = std::string("Las Vegas");
    scenes::gotoScene(ctx(), "loading", json{{"whatToLoad", "slot"}});
    // No time passes between the scene change and this check, so the splash must be picked while
    // the scene is being created, from the slot set just before.
    ASSERT_NE(loading(), nullptr);
    EXPECT_NE(loading()->splash()->path().find("loading_bg_vegas.png"), std::string::npos);
}

TEST_F(Scenes, MachineWithoutReelWindowIsRefusedAndTheLobbyOpens) {
    Globals& g = globals();
    g.slot = 1;
    // The column count is a word where a number is needed, so no reel window can be worked out
    // from these options.
    g.slot_array = json{{"city", "Paris"}, {"machineOptions", {{"columnsAmount", "five"}}}};
    fs::create_directories(temp() / "worlds/Europe/slots/Paris");
    std::ofstream(temp() / "worlds/Europe/Europe.zip") << "installed";
    scenes::gotoScene(ctx(), "loading", json{{"whatToLoad", "slot"}});
    runFor(450 + 50);
    EXPECT_EQ(lastAlertTitle(), "Machine unavailable");
    // Nobody answers the alert: the lobby must open by itself, after 200 ms of hand-over and 400
    // ms of cross-fade.
    runFor(700);
    EXPECT_TRUE(reached("start"));
    EXPECT_FALSE(reached("slot"));
}

TEST_F(Scenes, FindMachineLooksInTheCurrentWorldFirstThenTheOthers) {
    struct Case {
        std::string city;
        bool found;
        std::variant<int, std::string> slot;
        int world;
    };
    // A slot is a number for ordinary cities but the name itself for Las Vegas, hence the variant.
    // The zeros for Atlantis are never compared, because the loop goes on once nothing is found.
    const std::vector<Case> cases = {
        {"London", true, 2, 1},
        {"New York", true, 1, 2},
        {"Las Vegas", true, std::string("Las Vegas"), 1},
        {"Atlantis", false, 0, 0},
    };
    for (const auto& c : cases) {
        auto choice = scenes::findMachine(globals(), c.city);
        ASSERT_EQ(choice.has_value(), c.found) << c.city;
        if (!choice) continue;
        EXPECT_EQ(choice->slot, c.slot) << c.city;
        EXPECT_EQ(choice->world, c.world) << c.city;
        EXPECT_EQ(choice->level.city, c.city);
    }
    // Choosing a city of another world moves the player to that world.
    fs::create_directories(temp() / "worlds/America/slots/New York");
    std::ofstream(temp() / "worlds/America/slots/New York/New York.zip") << "installed";
    scenes::MachineLaunch launch(ctx(), *scenes::findMachine(globals(), "New York"), nullptr);
    launch.start();
    // The move happens within start(), with no time run in between, and both copies of the world
    // number must change together.
    EXPECT_EQ(globals().world, 2);
    EXPECT_EQ(globals().appdata.world, 2);
}

}  // namespace
}  // namespace game::test
