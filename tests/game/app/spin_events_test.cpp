// The events of spins as --log-events writes them, in the order the game promises: a release
// stakes the bet ("coinsAmountUpdate") and starts the reels ("spinColumns"); a win is paid
// ("coinsAmountUpdate") only once the columns have stopped; a win show ends with
// "animationComplete" after its three seconds; a gamble ends with "finishedGambleGlobal"
// followed by the corrected coins.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game/app/game_run.h"
#include "tests/game/core/boot/server_process.h"

namespace {

using namespace game::test;

class SpinEvents : public ::testing::Test {
protected:
    TempDir dir;
};

// The first city's timing: the last column is told to stop stopDelay + 4 x stopSpeed ms after
// the start at the earliest.
double earliestEvaluationMs(const fs::path& content) {
    std::ifstream in(content / "app_info.json");
    const json info = json::parse(in);
    const json& o = info["worlds"][0]["levels"][0]["machineOptions"];
    return o["stopDelay"].get<double>() + (o["columnsAmount"].get<double>() - 1) * o["stopSpeed"].get<double>();
}

TEST_F(SpinEvents, FifteenSpinsLogStakeReelsPaymentAndShowsInOrder) {
    ServerProcess server(QUELLARO_CONTENT_DIR, dir.path() / "tokens.sqlite");
    ASSERT_GT(server.port(), 0);
    const auto machines = machinesOf(QUELLARO_CONTENT_DIR);
    ASSERT_FALSE(machines.empty());
    // Seed 9 gives the first city of the built content a five-in-a-row on its first spin
    // (quellaro-math --find five --by-key --machine CITY FOLDER).
    std::vector<std::string> args = {"--slot", machines.front(), "--seed", "9", "--run-ms", "56000"};
    for (int k = 0; k < 15; ++k) {
        args.emplace_back("--key");
        args.push_back(std::to_string(2000 + k * 3500) + ":space");
    }
    const double startCoins = 100000;
    writePlayerRecord(dir.path() / "docs", {{"coins", startCoins}});
    const GameRun run = runGame(dir.path(), server.url(), args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.problemLines().empty()) << run.err;

    const double evaluationMs = earliestEvaluationMs(QUELLARO_CONTENT_DIR);
    double coins = startCoins, spinAt = -1, winAt = -1;
    bool stakeJustPaid = false, paidThisSpin = false;
    int spins = 0, wins = 0, shows = 0;
    for (const json& e : run.events) {
        const std::string name = e.value("name", "");
        const double t = e.value("t", 0.0);
        if (name == "coinsAmountUpdate") {
            const double now = coinsIn(e);
            if (now < coins) {
                stakeJustPaid = true;  // the stake: the reels start at the same moment
                EXPECT_EQ(e.value("animate", ""), "animate");
            } else if (now > coins) {
                ++wins;
                EXPECT_GE(spinAt, 0) << "a win before any spin: " << e;
                EXPECT_GE(t - spinAt, evaluationMs) << "paid before the last column stopped: " << e;
                EXPECT_FALSE(paidThisSpin) << "one payment per spin: " << e;
                paidThisSpin = true;
                winAt = t;
            }
            coins = now;
        } else if (name == "spinColumns") {
            ++spins;
            EXPECT_TRUE(stakeJustPaid) << "reels started without a stake at " << t;
            stakeJustPaid = false;
            paidThisSpin = false;
            spinAt = t;
        } else if (name == "animationComplete") {
            ++shows;
            ASSERT_TRUE(paidThisSpin) << "a show without a win at " << t;
            EXPECT_GE(t - winAt, 3000) << "the show lasts three seconds after it lands";
            EXPECT_LT(t - winAt, 4500);
        }
    }
    EXPECT_GE(spins, 10) << "spaces during a show are not taken, the others spin or stop";
    EXPECT_GE(wins, 1);
    EXPECT_GE(shows, 1) << "seed 9 no longer gives a show: choose another seed with quellaro-math --find";
}

TEST_F(SpinEvents, AGambleEndsWithItsResultAndTheCorrectedCoins) {
    ServerProcess server(QUELLARO_CONTENT_DIR, dir.path() / "tokens.sqlite");
    ASSERT_GT(server.port(), 0);
    const auto machines = machinesOf(QUELLARO_CONTENT_DIR);
    ASSERT_FALSE(machines.empty());
    // Seed 5: the first spin of the first city wins (quellaro-math --find win --by-key --machine
    // CITY FOLDER); Double opens the card game, the first card
    // is picked and whatever happens the take-win button is pressed after the result.
    const fs::path gamble = dir.path() / "gamble.png";
    const GameRun run = runGame(dir.path(), server.url(),
                                {"--slot", machines.front(), "--seed", "5", "--run-ms", "10000",  //
                                 "--key", "2000:space",                                           //
                                 "--tap", "5000:213,253", "--screenshot-at", "5500:" + gamble.string(),
                                 "--tap", "6000:75,210", "--tap", "8000:40,290"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.problemLines().empty()) << run.err;
    EXPECT_EQ(pngSize(gamble), (std::pair<int, int>{480, 320}));

    const auto updates = run.named("coinsAmountUpdate");
    const auto finished = run.named("finishedGambleGlobal");
    ASSERT_GE(updates.size(), 2u) << "the first spin of seed 5 no longer wins: choose another seed with quellaro-math --find";
    ASSERT_EQ(finished.size(), 1u) << run.err;
    const double paid = coinsIn(updates[1]);
    const double staked = finished[0]["oldWinAmount"].get<double>();
    EXPECT_EQ(staked, paid - coinsIn(updates[0])) << "the whole win is at stake";
    const double result = finished[0]["winAmount"].get<double>();
    EXPECT_TRUE(result == 0 || result == 2 * staked) << finished[0];
    EXPECT_EQ(finished[0]["won"].get<bool>(), result > 0);

    // Right after the result: the coins corrected by the difference, counted only for a win.
    size_t at = 0;
    while (at < run.events.size() && run.events[at].value("name", "") != "finishedGambleGlobal") ++at;
    ASSERT_LT(at + 1, run.events.size());
    const json& corrected = run.events[at + 1];
    EXPECT_EQ(corrected.value("name", ""), "coinsAmountUpdate");
    EXPECT_EQ(coinsIn(corrected), paid + result - staked);
    EXPECT_EQ(corrected.contains("animate"), result > 0) << corrected;
}

}  // namespace
