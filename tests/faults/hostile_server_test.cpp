// The real game, headless, against a game server of ours that truncates, drips, stalls, lies
// about lengths, sends huge or deeply nested answers, redirects, answers 500 or dies mid-answer.
// Whatever it does, the game exits cleanly within its time-outs, installs nothing by halves,
// keeps the save files as they were, and shows a sensible screen (kept as
// <build>/tests/faults/screens/<case>.png).
//
// ctest runs the short table; QUELLARO_FAULTS=all (tests/faults/hostile_server.sh) runs every case.
#include <chrono>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/faults/fault_run.h"
#include "tests/game/core/boot/server_process.h"

namespace {

using namespace game::test;

struct Case {
    std::string fault;
    std::string on;         // "appinfo" or "packages"
    bool installs = false;  // packages: a slow or redirected answer still installs
    bool inShortRun = false;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.fault << " on " << c.on; }

// The short table, or with QUELLARO_FAULTS=all every case (read when the tests are listed, so
// ctest, which lists them at build time, holds the short table).
std::vector<Case> cases() {
    static const std::vector<Case> all = {
        {"truncate", "packages", false, true},     {"lie-long", "packages"},
        {"lie-short", "packages"},                  {"stall", "packages", false, true},
        {"drip", "packages", true},                 {"endless", "packages", false, true},
        {"huge", "packages"},                       {"garbage", "packages"},
        {"redirect", "packages", true, true},       {"redirect-loop", "packages"},
        {"status-500", "packages"},                 {"die", "packages", false, true},
        {"truncate", "appinfo"},                    {"lie-long", "appinfo"},
        {"stall", "appinfo", false, true},          {"endless", "appinfo"},
        {"deep", "appinfo", false, true},           {"big", "appinfo"},
        {"garbage", "appinfo"},                     {"redirect", "appinfo"},
        {"redirect-loop", "appinfo", false, true},  {"status-500", "appinfo"},
        {"die", "appinfo", false, true},
    };
    const char* which = std::getenv("QUELLARO_FAULTS");
    if (which && std::string(which) == "all") return all;
    std::vector<Case> short_;
    for (const Case& c : all)
        if (c.inShortRun) short_.push_back(c);
    return short_;
}

// A player who has played: save files and the installed packages of a first start against
// the real server, shared by every case (each works on its own copy).
class HostileServer : public ::testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite() {
        base_ = new TempDir;
        ServerProcess server(QUELLARO_CONTENT_DIR, base_->path() / "tokens.sqlite");
        ASSERT_GT(server.port(), 0);
        writePlayerRecord(base_->path() / "docs", {{"coins", 123457}, {"level", 4}});
        const GameRun first = runGame(base_->path(), server.url(), {"--run-ms", "6000"});
        ASSERT_EQ(first.exitCode, 0) << first.err;
        ASSERT_TRUE(fs::is_regular_file(base_->path() / "temp/worlds/Europe/Europe.zip"));
        // Short time-outs, so the stalling cases end quickly; a package cap the built ones fit.
        std::ofstream(base_->path() / "settings.json") << R"({"downloadStallSec": 3, "packageMaxBytes": 8388608})";
    }
    static void TearDownTestSuite() {
        delete base_;
        base_ = nullptr;
    }
    static TempDir* base_;
};
TempDir* HostileServer::base_ = nullptr;

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name = info.param.on + "_" + info.param.fault;
    for (char& c : name)
        if (c == '-') c = '_';
    return name;
}

TEST_P(HostileServer, GameEndsCleanlyKeepsItsFilesAndInstallsNothingByHalves) {
    const Case& c = GetParam();
    ASSERT_NE(base_, nullptr);
    TempDir dir;
    fs::copy(base_->path() / "docs", dir.path() / "docs", fs::copy_options::recursive);
    const json playerBefore = *readSaveFile(dir.path() / "docs/appdata.bin");
    const json installBefore = *readSaveFile(dir.path() / "docs/appinfo.bin");
    // App-info faults meet the installed packages (the game falls back on its cache); package
    // faults meet an empty temporary folder (the loading scene must fetch them).
    if (c.on == "appinfo") fs::copy(base_->path() / "temp", dir.path() / "temp", fs::copy_options::recursive);

    ListeningProcess server({QUELLARO_HOSTILE_BIN, "--content", QUELLARO_CONTENT_DIR, "--fault", c.fault, "--on", c.on});
    ASSERT_GT(server.port(), 0);
    const std::string name = caseName({c, 0});
    const fs::path shots = fs::path(QUELLARO_FAULT_SHOTS);
    fs::create_directories(shots);
    const fs::path shot = shots / (name + ".png");
    fs::remove(shot);
    const auto started = std::chrono::steady_clock::now();
    const GameRun run = runGame(dir.path(), server.url(),
                                {"--settings", (base_->path() / "settings.json").string(), "--run-ms", "8000",
                                 "--screenshot-at", "7900:" + shot.string()});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The stall time-out (3 s) per transfer and the virtual run: far below a minute.
    EXPECT_LT(seconds, 60) << "the game hung on the server";
    EXPECT_EQ(pngSize(shot), (std::pair<int, int>{480, 320})) << "no screen kept";

    // The save files as they were: same coins, same cached record, nothing put aside.
    const auto player = readSaveFile(dir.path() / "docs/appdata.bin");
    const auto install = readSaveFile(dir.path() / "docs/appinfo.bin");
    ASSERT_TRUE(player && install) << run.err;
    EXPECT_EQ((*player)["coins"], playerBefore["coins"]);
    EXPECT_EQ((*player)["level"], playerBefore["level"]);
    EXPECT_EQ((*install)["appInfo"], installBefore["appInfo"]) << "the cached record changed";
    EXPECT_EQ(keptAside(dir.path() / "docs"), std::vector<std::string>{});
    EXPECT_EQ(halfDone(dir.path() / "temp"), std::vector<std::string>{});

    const fs::path marker = dir.path() / "temp/worlds/Europe/Europe.zip";
    if (c.on == "appinfo" || c.installs) {
        // The lobby: from the cache, or after a slow or redirected download.
        EXPECT_EQ(run.scenesShown(), (std::vector<std::string>{"loading", "start"})) << run.err;
        EXPECT_TRUE(fs::is_regular_file(marker));
        EXPECT_TRUE(fs::is_regular_file(dir.path() / "temp/worlds/Europe/frame.png"));
    } else {
        // The loading screen behind the connection alert, with nothing installed.
        EXPECT_EQ(run.scenesShown(), std::vector<std::string>{"loading"}) << run.err;
        EXPECT_NE(run.err.find("alert: Oops!"), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(marker));
        EXPECT_FALSE(fs::exists(dir.path() / "temp/worlds/Europe/frame.png"));
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, HostileServer, ::testing::ValuesIn(cases()), caseName);

}  // namespace
