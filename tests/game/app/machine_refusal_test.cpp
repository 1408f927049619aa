// A machine whose definition breaks the machine rules is refused before the player leaves:
// the alert names the machine and the fault, a warning names them in the log, and the player
// stays in the lobby (chosen there, or through --slot). The server serves a copy of the built
// content with two definitions broken.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game/app/game_run.h"
#include "tests/game/core/boot/server_process.h"

namespace {

using namespace game::test;

class MachineRefusal : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy(QUELLARO_CONTENT_DIR, content(), fs::copy_options::recursive);
        std::ifstream in(content() / "app_info.json");
        json info = json::parse(in);
        in.close();
        ASSERT_GE(info["worlds"][0]["levels"].size(), 2u);
        // The first city loses the pay key of a three-run; the second has no reference 0.
        json& first = info["worlds"][0]["levels"][0];
        json& second = info["worlds"][0]["levels"][1];
        firstCity = first["city"].get<std::string>();
        secondCity = second["city"].get<std::string>();
        ASSERT_TRUE(first["pays"].contains("1.1.1."));
        first["pays"].erase("1.1.1.");
        json& odds = second["odds"];
        json refs = json::array();
        for (const auto& r : odds["references"])
            if (r.get<double>() != 0) refs.push_back(r);
        odds["references"] = refs;
        odds["values"].erase("0");
        std::ofstream(content() / "app_info.json") << info.dump();
    }
    [[nodiscard]] fs::path content() const { return dir.path() / "content"; }
    [[nodiscard]] static bool mentions(const std::string& text, const std::string& what) {
        return text.find(what) != std::string::npos;
    }

    TempDir dir;
    std::string firstCity, secondCity;
};

TEST_F(MachineRefusal, SlotFlagOnABrokenMachineOpensTheLobbyBehindTheAlert) {
    ServerProcess server(content(), dir.path() / "tokens.sqlite");
    ASSERT_GT(server.port(), 0);
    const fs::path shot = dir.path() / "refused.png";
    const GameRun run = runGame(dir.path(), server.url(),
                                {"--slot", secondCity, "--run-ms", "4000", "--screenshot-at", "3900:" + shot.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.scenesShown(), (std::vector<std::string>{"loading", "start"})) << run.err;
    EXPECT_TRUE(mentions(run.err, "alert: " + secondCity + ": This machine can't be opened:")) << run.err;
    const auto problems = run.problemLines();
    ASSERT_FALSE(problems.empty());
    for (const auto& line : problems) {
        EXPECT_TRUE(mentions(line, "refused " + secondCity)) << line;
        EXPECT_TRUE(mentions(line, "reference") || mentions(line, "\"0\"")) << line;
    }
    EXPECT_FALSE(fs::exists(dir.path() / "temp/worlds/Europe/slots" / secondCity / (secondCity + ".zip")))
        << "nothing fetched for a refused machine";
    EXPECT_EQ(pngSize(shot), (std::pair<int, int>{480, 320}));
}

TEST_F(MachineRefusal, ChoosingABrokenMachineInTheLobbyKeepsThePlayerThere) {
    ServerProcess server(content(), dir.path() / "tokens.sqlite");
    ASSERT_GT(server.port(), 0);
    // The lobby is up a second after start with the bonus tutorial over it: the chest is collected
    // (which closes the tutorial), the announcement that then drops in is closed, and the first
    // card, left of the middle, is chosen.
    const GameRun run = runGame(dir.path(), server.url(),
                                {"--run-ms", "7000", "--tap", "2500:418,288", "--tap", "4000:410,70", "--tap", "4500:200,150"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.scenesShown(), (std::vector<std::string>{"loading", "start"})) << run.err;
    EXPECT_TRUE(mentions(run.err, "alert: " + firstCity + ": This machine can't be opened:")) << run.err;
    const auto problems = run.problemLines();
    ASSERT_EQ(problems.size(), 1u) << run.err;
    EXPECT_TRUE(mentions(problems[0], "refused " + firstCity)) << problems[0];
    EXPECT_TRUE(mentions(problems[0], "1.1.1.")) << problems[0];
}

}  // namespace
