// The kill test: the real game, headless, plays a machine on autoplay (every spin saves the
// stake, every win saves the pay) and is killed with SIGKILL at a random moment once its reels
// turn, KILLS times (100 by default; tests/faults/kill.sh runs 10 000). After every kill:
//  - both save files and the round history decode, and nothing was ever put aside as unreadable;
//  - the coins never reset (a fresh player's 800) and never rise without a logged win: the saved
//    amount is the one before the run, one the run logged, or one step past the last logged one
//    (a stake, or the pay of a spin already under way: the pay is saved just before it is
//    announced, so a kill can fall between the two).
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/faults/fault_run.h"
#include "tests/game/core/boot/server_process.h"

namespace {

using namespace game::test;

#ifdef QUELLARO_SLOW_GAME
constexpr int kDefaultKills = 20;
constexpr int kSlowdown = 4;
#else
constexpr int kDefaultKills = 100;
constexpr int kSlowdown = 1;
#endif

int killsWanted() {
    const char* text = std::getenv("KILLS");
    const int n = text ? std::atoi(text) : kDefaultKills;
    return n > 0 ? n : kDefaultKills;
}

// Waits (at most 30 s) until the event log of a running game holds its first spin.
bool waitForSpin(const fs::path& events) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < limit) {
        if (fileBytes(events).find("\"spinColumns\"") != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

TEST(KillTest, SavesSurviveSigkillWhileSpinning) {
    TempDir dir;
    ServerProcess server(QUELLARO_CONTENT_DIR, dir.path() / "tokens.sqlite");
    ASSERT_GT(server.port(), 0);
    const fs::path docs = dir.path() / "docs";
    const double startCoins = 1000003;
    // A player who has rated the game: the rate prompt would stop the autoplay on the 4th start.
    writePlayerRecord(docs, {{"coins", startCoins}, {"hasRated", "true"}});
    // The play-time reminder off: it would halt the autoplay after an hour of the fast clock.
    {
        std::ofstream prefs(docs / "preferences.json");
        prefs << R"({"reminderMinutes": 0})";
    }
    const GameRun install = runGame(dir.path(), server.url(), {"--run-ms", "6000"});  // the packages
    ASSERT_EQ(install.exitCode, 0) << install.err;
    const std::string city = machinesOf(QUELLARO_CONTENT_DIR).front();

    const int kills = killsWanted();
    std::mt19937 rng(std::getenv("KILL_SEED") ? static_cast<unsigned>(std::atoi(std::getenv("KILL_SEED"))) : 1u);
    std::uniform_int_distribution<int> delayMs(0, 300 * kSlowdown);  // about ten spins of the fast clock
    double before = readSaveFile(docs / "appdata.bin").value_or(json::object()).value("coins", -1.0);
    ASSERT_EQ(before, startCoins);
    int spins = 0, runsThatSpun = 0, saves = 0, newestRound = 0;
    const auto started = std::chrono::steady_clock::now();
    for (int k = 0; k < kills; ++k) {
        const pid_t pid = startGame(dir.path(), server.url(),
                                    {"--slot", city, "--seed", std::to_string(k + 1), "--run-ms", "100000000",
                                     "--key", "1200:space:99000000",
                                     // A level whose rubies a killed run had saved is raised when the
                                     // machine opens: Enter continues from its window (which comes
                                     // after the level's show, 2 to 5 s in) and Space is held again
                                     // once the window has closed (300 ms); nothing changes for a
                                     // run without the window.
                                     "--key", "3200:enter", "--key", "3700:space:99000000",  //
                                     "--key", "6000:enter", "--key", "6500:space:99000000"});
        ASSERT_GT(pid, 0);
        // Once the reels turn (the first stake is saved by then), a random moment later.
        if (!waitForSpin(dir.path() / "events.jsonl")) {
            ::kill(pid, SIGKILL);
            const GameRun stuck = finishGame(pid, dir.path());
            FAIL() << "kill " << k << ": the game never spun\n" << stuck.err << "\nevents:\n"
                   << fileBytes(dir.path() / "events.jsonl");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(rng)));
        ::kill(pid, SIGKILL);
        const GameRun run = finishGame(pid, dir.path());
        ASSERT_EQ(run.exitCode, 128 + SIGKILL) << "kill " << k << ": the game ended by itself\n" << run.err;

        const auto player = readSaveFile(docs / "appdata.bin");
        ASSERT_TRUE(player) << "kill " << k << ": the player file does not decode";
        ASSERT_TRUE(readSaveFile(docs / "appinfo.bin")) << "kill " << k << ": the install file does not decode";
        ASSERT_EQ(keptAside(docs), std::vector<std::string>{}) << "kill " << k << "\n" << run.err;
        // The round history (saved after every settled spin) reads, in order, and never loses a
        // round it had.
        if (fs::exists(docs / "history.json")) {
            const json history = json::parse(fileBytes(docs / "history.json"), nullptr, false);
            ASSERT_TRUE(history.is_object() && history.value("format", "") == "quellaro round history" &&
                        history.contains("rounds") && history["rounds"].is_array())
                << "kill " << k << ": the round history does not read";
            const json& rounds = history["rounds"];
            ASSERT_LE(rounds.size(), 100u);
            for (std::size_t i = 1; i < rounds.size(); ++i)
                ASSERT_EQ(rounds[i].value("serial", 0), rounds[i - 1].value("serial", 0) + 1) << "kill " << k;
            const int newest = rounds.empty() ? 0 : rounds.back().value("serial", 0);
            EXPECT_GE(newest, newestRound) << "kill " << k << ": the round history went back";
            newestRound = newest;
        }
        EXPECT_FALSE(fs::exists(docs / "history.bad.json")) << "kill " << k;

        std::vector<double> logged;
        bool spunSinceLastLog = false;
        int spunThisRun = 0;
        for (const json& e : run.events) {
            const std::string name = e.value("name", "");
            if (name == "coinsAmountUpdate") {
                logged.push_back(coinsIn(e));
                spunSinceLastLog = false;
            } else if (name == "spinColumns") {
                spunSinceLastLog = true;
                ++spunThisRun;
            }
        }
        const double after = player->value("coins", -1.0);
        const double last = logged.empty() ? before : logged.back();
        const bool loggedValue = after == before || std::find(logged.begin(), logged.end(), after) != logged.end();
        const bool unloggedStake = after < last && after >= 0;
        const bool unloggedPay = after > last && spunSinceLastLog;
        EXPECT_NE(after, 800) << "kill " << k << ": the coins were reset";
        ASSERT_TRUE(loggedValue || unloggedStake || unloggedPay)
            << "kill " << k << ": " << before << " coins before the run, " << after << " saved, last logged " << last;
        if (after != before) ++saves;
        spins += spunThisRun;
        if (spunThisRun > 0) ++runsThatSpun;
        before = after;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("kill test: %d kills in %.1f s (%.1f kills/s), %d spins, %d runs spun, %d runs saved new coins\n", kills,
                seconds, kills / seconds, spins, runsThatSpun, saves);
    // The kills landed while the game was spinning and saving.
    EXPECT_EQ(runsThatSpun, kills);
    EXPECT_GE(saves, kills / 2);
}

}  // namespace
