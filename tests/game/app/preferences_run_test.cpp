// The player's preferences across runs of the real `quellaro`: the window reopens at the size,
// place and full-screen state it was closed with (a window on SDL's dummy video driver), and
// the levels and reduced motion chosen in the machine's settings panel survive a restart.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game/app/game_run.h"
#include "tests/game/core/boot/server_process.h"

namespace {

using namespace game::test;

class PreferencesRun : public ::testing::Test {
protected:
    TempDir dir;
    fs::path file() const { return dir.path() / "docs" / "preferences.json"; }
    json saved() const {
        std::ifstream in(file());
        return json::parse(in, nullptr, false);
    }
    void write(const json& j) {
        fs::create_directories(file().parent_path());
        std::ofstream(file()) << j.dump();
    }
};

TEST_F(PreferencesRun, TheWindowReopensWhereItWasClosed) {
    game::test::ServerProcess server(QUELLARO_CONTENT_DIR, dir.path() / "tokens.sqlite");
    ASSERT_GT(server.port(), 0);
    GameRun first = runGame(dir.path(), server.url(), {"--run-ms", "300"}, true);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const json opened = saved();
    ASSERT_TRUE(opened.is_object()) << first.err;
    EXPECT_EQ(opened["window"]["width"], 1136) << "the first run opens at the default size";
    EXPECT_EQ(opened["window"]["fullscreen"], false);

    // Where the player moved it, and then full screen: the next run opens there, as it was.
    for (const json& place : {json{{"x", 120}, {"y", 70}, {"width", 800}, {"height", 450}, {"fullscreen", false}},
                              json{{"x", 30}, {"y", 40}, {"width", 700}, {"height", 400}, {"fullscreen", true}}}) {
        json p = saved();
        p["window"] = place;
        write(p);
        GameRun next = runGame(dir.path(), server.url(), {"--run-ms", "300"}, true);
        ASSERT_EQ(next.exitCode, 0) << next.err;
        EXPECT_EQ(saved()["window"], place) << next.err;
    }
}

TEST_F(PreferencesRun, LevelsAndReducedMotionChosenInTheMachineSurviveARestart) {
    game::test::ServerProcess server(QUELLARO_CONTENT_DIR, dir.path() / "tokens.sqlite");
    ASSERT_GT(server.port(), 0);
    // In the machine: S opens the panel; master down two steps, music down three, effects down
    // one, reduced motion on; escape closes it.
    const std::vector<std::string> keys = {"6000:s",    "6100:left", "6150:left",  "6200:down",
                                           "6250:left", "6300:left", "6350:left",  "6400:down",
                                           "6450:left", "6500:down", "6550:enter", "6700:escape"};
    std::vector<std::string> args = {"--slot", "Paris", "--run-ms", "7500"};
    for (const auto& k : keys) {
        args.push_back("--key");
        args.push_back(k);
    }
    GameRun first = runGame(dir.path(), server.url(), args);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.problems(), 0) << first.err;
    const json chosen = saved();
    ASSERT_TRUE(chosen.is_object());
    EXPECT_DOUBLE_EQ(chosen.value("masterVolume", 0.0), 0.8);
    EXPECT_DOUBLE_EQ(chosen.value("musicVolume", 0.0), 0.7);
    EXPECT_DOUBLE_EQ(chosen.value("effectsVolume", 0.0), 0.9);
    EXPECT_EQ(chosen.value("reducedMotion", false), true);

    // The next run starts with them (and writes them back unchanged at its end).
    GameRun second = runGame(dir.path(), server.url(), {"--run-ms", "2000"});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.problems(), 0) << second.err;
    EXPECT_EQ(saved(), chosen);
}

TEST_F(PreferencesRun, ABrokenFileGivesTheDefaultsAndOneWarning) {
    game::test::ServerProcess server(QUELLARO_CONTENT_DIR, dir.path() / "tokens.sqlite");
    ASSERT_GT(server.port(), 0);
    fs::create_directories(file().parent_path());
    std::ofstream(file()) << "{\"masterVolume\": ";
    GameRun run = runGame(dir.path(), server.url(), {"--run-ms", "2000"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.problems(), 1) << run.err;
    EXPECT_NE(run.problemLines()[0].find("preferences.json"), std::string::npos);
    EXPECT_DOUBLE_EQ(saved().value("masterVolume", 0.0), 1.0);
}

}  // namespace
