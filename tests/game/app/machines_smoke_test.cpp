// Every machine of the built content, opened with --slot in the real `quellaro` binary against
// the real quellaro-server: it comes up, takes a spin and leaves no warning, no error and no
// missing screenshot. One short process per machine, so the machines run side by side.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game/app/game_run.h"
#include "tests/game/core/boot/server_process.h"

namespace {

using namespace game::test;

// Enough coins for the high-roller machine's lowest bet, so every machine really spins.
const json kRichPlayer = {{"coins", 1000000}};

class MachineSmoke : public ::testing::TestWithParam<std::string> {
protected:
    TempDir dir;
};

TEST(MachineList, TheBuiltContentHasWorldCitiesAndTheHighRoller) {
    const auto machines = machinesOf(QUELLARO_CONTENT_DIR);
    EXPECT_GE(machines.size(), 2u);
    ASSERT_FALSE(machines.empty());
    EXPECT_EQ(machines.back(), "Las Vegas");
}

TEST_P(MachineSmoke, OpensSpinsAndSettlesWithoutAWarning) {
    const std::string city = GetParam();
    ServerProcess server(QUELLARO_CONTENT_DIR, dir.path() / "tokens.sqlite");
    ASSERT_GT(server.port(), 0);
    writePlayerRecord(dir.path() / "docs", kRichPlayer);
    const fs::path rest = dir.path() / "rest.png", spinning = dir.path() / "spinning.png",
                   settled = dir.path() / "settled.png";
    const GameRun run = runGame(dir.path(), server.url(),
                                {"--slot", city, "--seed", "11", "--run-ms", "6000",           //
                                 "--screenshot-at", "1900:" + rest.string(),                   //
                                 "--key", "2000:space",                                        //
                                 "--screenshot-at", "2300:" + spinning.string(),               //
                                 "--screenshot-at", "5900:" + settled.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.problemLines().empty()) << run.err;
    EXPECT_EQ(run.scenesShown(), (std::vector<std::string>{"loading", "slot"})) << run.err;

    // The stake leaves the coins just before the reels start, and the coins never go below 0.
    const std::vector<json>& events = run.events;
    int spins = 0;
    for (size_t k = 0; k < events.size(); ++k) {
        if (events[k].value("name", "") == "coinsAmountUpdate") {
            EXPECT_GE(coinsIn(events[k]), 0) << events[k];
        }
        if (events[k].value("name", "") != "spinColumns") continue;
        ++spins;
        ASSERT_GT(k, 0u);
        const json& stake = events[k - 1];
        EXPECT_EQ(stake.value("name", ""), "coinsAmountUpdate") << stake;
        EXPECT_LT(coinsIn(stake), kRichPlayer["coins"].get<double>()) << stake;
        EXPECT_EQ(stake.value("t", -1.0), events[k].value("t", -2.0));
    }
    EXPECT_EQ(spins, 1) << run.err;

    for (const auto& shot : {rest, spinning, settled})
        EXPECT_EQ(pngSize(shot), (std::pair<int, int>{480, 320})) << shot;
    EXPECT_NE(fileBytes(rest), fileBytes(spinning)) << "the reels move";
}

std::string testName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name;
    for (const char c : info.param) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryMachine, MachineSmoke, ::testing::ValuesIn(machinesOf(QUELLARO_CONTENT_DIR)), testName);

}  // namespace
