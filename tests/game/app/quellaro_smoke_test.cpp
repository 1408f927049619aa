// The real `quellaro` binary, headless and on the fast virtual clock, against the real
// quellaro-server serving the built content: first start, start from the cache, first start
// without a server, and the --slot deep link. Every run fails on a logged warning or error.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game/app/game_run.h"
#include "tests/game/core/boot/server_process.h"

namespace {

using namespace game::test;

// Long enough for the scene changes even when the downloads' progress reports let virtual time
// move on; the last screenshot is taken just before the end.
const std::string kRunMs = "10000";
const std::string kLastShotMs = "9900";

class QuellaroSmoke : public ::testing::Test {
protected:
    TempDir dir;
    fs::path docs() const { return dir.path() / "docs"; }
    fs::path temp() const { return dir.path() / "temp"; }
};

TEST_F(QuellaroSmoke, FirstStartLoadsTheWorldAndReachesTheLobbyThenTheCacheServesASecondStart) {
    game::test::ServerProcess server(QUELLARO_CONTENT_DIR, dir.path() / "tokens.sqlite");
    ASSERT_GT(server.port(), 0);
    const fs::path splash = dir.path() / "splash.png", lobby = dir.path() / "lobby.png";
    GameRun first = runGame(dir.path(), server.url(),
                        {"--run-ms", kRunMs, "--screenshot-at", "100:" + splash.string(), "--screenshot-at",
                         kLastShotMs + ":" + lobby.string()});
    EXPECT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.problems(), 0) << first.err;
    EXPECT_TRUE(fs::is_regular_file(docs() / "appdata.bin"));
    EXPECT_TRUE(fs::is_regular_file(docs() / "appinfo.bin"));
    // Europe's package and its first city, unpacked under their folders, marked by their zips.
    EXPECT_TRUE(fs::is_regular_file(temp() / "worlds/Europe/Europe.zip"));
    EXPECT_TRUE(fs::is_regular_file(temp() / "worlds/Europe/frame.png"));
    EXPECT_TRUE(fs::is_regular_file(temp() / "worlds/Europe/slots/Paris/slot_image.png"));
    EXPECT_TRUE(fs::is_regular_file(temp() / "worlds/Europe/slots/Paris/Paris.zip"));
    EXPECT_TRUE(fs::is_regular_file(temp() / "worlds/Europe/slots/Paris/background.jpg"));
    EXPECT_FALSE(fs::exists(temp() / "frame.png")) << "extracted copies are moved, not left at the top";
    EXPECT_EQ(first.scenesShown(), (std::vector<std::string>{"loading", "start"}));
    EXPECT_EQ(pngSize(splash), (std::pair<int, int>{480, 320}));
    EXPECT_EQ(pngSize(lobby), (std::pair<int, int>{480, 320}));

    // The server goes away: the cached record and packages carry the second start to the lobby.
    server.stop();
    const auto zipTime = fs::last_write_time(temp() / "worlds/Europe/Europe.zip");
    GameRun second = runGame(dir.path(), server.url(), {"--run-ms", kRunMs});
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.problems(), 0) << second.err;
    EXPECT_EQ(second.scenesShown(), (std::vector<std::string>{"loading", "start"}));
    EXPECT_EQ(fs::last_write_time(temp() / "worlds/Europe/Europe.zip"), zipTime) << "nothing fetched again";
}

TEST_F(QuellaroSmoke, FirstStartWithoutServerStaysOnTheSplashBehindOops) {
    // A port that was just free: nothing listens there.
    std::string url;
    {
        game::test::ServerProcess server(QUELLARO_CONTENT_DIR, dir.path() / "tokens.sqlite");
        ASSERT_GT(server.port(), 0);
        url = server.url();
    }
    const fs::path shot = dir.path() / "oops.png";
    GameRun run = runGame(dir.path(), url, {"--run-ms", kRunMs, "--screenshot-at", kLastShotMs + ":" + shot.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.problems(), 0) << run.err;
    EXPECT_NE(run.err.find("alert: Oops!"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("few minutes. [Retry, Ok]"), std::string::npos) << "the player can ask again\n" << run.err;
    EXPECT_TRUE(run.scenesShown().empty()) << "no scene: the splash stays";
    EXPECT_TRUE(fs::is_regular_file(docs() / "appinfo.bin"));
    EXPECT_FALSE(fs::exists(temp() / "worlds/Europe/Europe.zip"));
    EXPECT_EQ(pngSize(shot), (std::pair<int, int>{480, 320}));
    // The alert is drawn in the game's look: a gold rim and a purple body, not a grey box.
    const Pixel rim = pngPixel(shot, 240 - 150 + 2, 160);
    EXPECT_TRUE(rim.r > 150 && rim.g > 100 && rim.b < 90) << rim.r << "," << rim.g << "," << rim.b;
    const Pixel body = pngPixel(shot, 240 - 150 + 12, 160);
    EXPECT_TRUE(body.r < 120 && body.g < 60 && body.b > 70) << body.r << "," << body.g << "," << body.b;
}

TEST_F(QuellaroSmoke, SlotFlagFetchesTheMachineAndOpensItThroughLoading) {
    game::test::ServerProcess server(QUELLARO_CONTENT_DIR, dir.path() / "tokens.sqlite");
    ASSERT_GT(server.port(), 0);
    const fs::path shot = dir.path() / "machine.png";
    GameRun run = runGame(dir.path(), server.url(),
                      {"--run-ms", kRunMs, "--slot", "London", "--screenshot-at", kLastShotMs + ":" + shot.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.problems(), 0) << run.err;
    EXPECT_EQ(run.scenesShown(), (std::vector<std::string>{"loading", "slot"}));
    EXPECT_TRUE(fs::is_regular_file(temp() / "worlds/Europe/slots/London/London.zip"));
    // The loading scene drew the reel mask before the machine opened.
    bool mask = false;
    for (const auto& entry : fs::directory_iterator(temp()))
        mask = mask || entry.path().filename().string().rfind("mask-", 0) == 0;
    EXPECT_TRUE(mask);
    EXPECT_EQ(pngSize(shot), (std::pair<int, int>{480, 320}));

    // A city no world has: a warning, and the lobby opens as usual.
    GameRun unknown = runGame(dir.path(), server.url(), {"--run-ms", kRunMs, "--slot", "Atlantis"});
    EXPECT_EQ(unknown.exitCode, 0);
    EXPECT_EQ(unknown.problems(), 1) << unknown.err;
    EXPECT_NE(unknown.err.find("Atlantis"), std::string::npos);
    EXPECT_EQ(unknown.scenesShown(), (std::vector<std::string>{"loading", "start"}));
}

}  // namespace
