// The machine math's replay against the real game: `quellaro-math --replay` prints, for a run
// seed, the windows and line wins the real `quellaro --slot CITY --seed S` logs ("spinSettled")
// when its spins run uninterrupted: on autoplay, and with a key press after each settle.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game/app/game_run.h"
#include "tests/game/core/boot/server_process.h"

namespace {

using namespace game::test;

struct ReplayCase {
    size_t machine;  // index into the built machines (from the end when beyond it)
    int seed;
    bool byKey;
};

std::string quoted(const std::string& s) { return "'" + s + "'"; }

json machineOptionsOf(const std::string& city) {
    std::ifstream in(fs::path(QUELLARO_CONTENT_DIR) / "app_info.json");
    const json info = json::parse(in);
    if (city == "Las Vegas") return info["Las Vegas"]["machineOptions"];
    for (const auto& world : info["worlds"])
        for (const auto& level : world["levels"])
            if (level.value("city", "") == city) return level["machineOptions"];
    return json::object();
}

class Replay : public ::testing::TestWithParam<ReplayCase> {
protected:
    TempDir dir;
};

TEST_P(Replay, TheToolPrintsTheSpinsTheGameShows) {
    const ReplayCase c = GetParam();
    const auto machines = machinesOf(QUELLARO_CONTENT_DIR);
    ASSERT_GE(machines.size(), 3u);
    const std::string city = machines[c.machine < machines.size() ? c.machine : machines.size() - 1];
    constexpr int kSpins = 12;

    const std::string command = std::string(QUELLARO_MATH_BIN) + " --replay --json --machine " + quoted(city) +
                                " --seed " + std::to_string(c.seed) + " --spins " + std::to_string(kSpins) +
                                (c.byKey ? " --by-key " : " ") + quoted(QUELLARO_CONTENT_DIR);
    const json replay = json::parse(commandOutput(command), nullptr, false);
    ASSERT_TRUE(replay.is_array()) << command;
    ASSERT_FALSE(replay.empty()) << command;

    ServerProcess server(QUELLARO_CONTENT_DIR, dir.path() / "tokens.sqlite");
    ASSERT_GT(server.port(), 0);
    // Rich, and high enough that a dozen spins' rubies can't raise the level: a level-up window
    // would halt the spins the tool plays on.
    writePlayerRecord(dir.path() / "docs", {{"coins", 10000000}, {"level", 100}});
    std::vector<std::string> args = {"--slot", city, "--seed", std::to_string(c.seed)};
    int runMs = 0;
    if (c.byKey) {
        // A press well after each settle (win shows included): never while the reels turn.
        for (int k = 0; k < kSpins; ++k) {
            args.emplace_back("--key");
            args.push_back(std::to_string(2000 + k * 7000) + ":space");
        }
        runMs = 2000 + kSpins * 7000;
    } else {
        // Holding the spin key starts autoplay, which spins on by itself until a feature.
        const double hold = machineOptionsOf(city).value("autoSpinInitDelay", 1000.0) + 300;
        args.emplace_back("--key");
        args.push_back("2000:space:" + std::to_string(static_cast<int>(hold)));
        runMs = 2000 + kSpins * 6000;
    }
    args.emplace_back("--run-ms");
    args.push_back(std::to_string(runMs));
    const GameRun run = runGame(dir.path(), server.url(), args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.problemLines().empty()) << run.err;

    const auto settled = run.named("spinSettled");
    ASSERT_GE(settled.size(), 3u) << "the game settled too few spins to compare: " << run.err;
    size_t compared = 0;
    for (size_t k = 0; k < settled.size() && k < replay.size(); ++k) {
        const json& game = settled[k];
        const json& tool = replay[k];
        SCOPED_TRACE(city + ", seed " + std::to_string(c.seed) + ", spin " + std::to_string(k + 1));
        ASSERT_EQ(game.value("mode", ""), "regular");
        for (const char* field : {"city", "betLevel", "window", "lineWins", "lineTotal", "feature", "featureAmount"})
            ASSERT_EQ(game[field], tool[field]) << field;
        ++compared;
        if (tool["feature"] != "none") break;  // the feature's play follows
    }
    // Shows and the pauses between spins leave room for at least eight of the twelve.
    EXPECT_GE(compared, std::min<size_t>(8, replay.size())) << settled.size() << " spins settled";
}

// Three machines (the first, one in the middle, the high roller), two seeds, both ways of starting.
INSTANTIATE_TEST_SUITE_P(Machines, Replay,
                         ::testing::Values(ReplayCase{0, 1, false}, ReplayCase{0, 2, true}, ReplayCase{5, 3, false},
                                           ReplayCase{5, 4, true}, ReplayCase{99, 5, false}, ReplayCase{99, 6, true}),
                         [](const ::testing::TestParamInfo<ReplayCase>& p) {
                             return "machine" + std::to_string(p.param.machine) + "_seed" +
                                    std::to_string(p.param.seed) + (p.param.byKey ? "_byKey" : "_autoplay");
                         });

}  // namespace
