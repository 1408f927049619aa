// A sticking-wilds machine of the built content played with Space alone (held for autoplay,
// pressed for the bonus intro and the scatter pick): its bonus and its scatter feature, each in a
// run of its own, log their events in the order the game promises, the free spins cost nothing,
// each feature pays once at its end, and the saved coins are the start minus every stake plus
// every payment.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game/app/game_run.h"
#include "tests/game/core/boot/server_process.h"

namespace {

using namespace game::test;

// The names of the events from `from` on, stopping after `last`, keeping only `kept`.
std::vector<std::string> namesFrom(const std::vector<json>& events, size_t from, const std::string& last,
                                   const std::vector<std::string>& kept) {
    std::vector<std::string> out;
    for (size_t i = from; i < events.size(); ++i) {
        const std::string name = events[i].value("name", "");
        if (std::find(kept.begin(), kept.end(), name) == kept.end()) continue;
        out.push_back(name);
        if (name == last) break;
    }
    return out;
}

// London played with Space alone for 90 s from `seed` in its own folders.
GameRun playLondon(const TempDir& dir, const std::string& seed) {
    ServerProcess server(QUELLARO_CONTENT_DIR, dir.path() / "tokens.sqlite");
    EXPECT_GT(server.port(), 0);
    std::vector<std::string> args = {"--slot", "London", "--seed", seed, "--run-ms", "90000"};
    for (int k = 0; k < 6; ++k) {
        args.emplace_back("--key");
        args.push_back(std::to_string(2000 + k * 15000) + ":space:1500");
    }
    return runGame(dir.path(), server.url(), args);
}

// The first setMode into `type`, or the end of the log.
size_t modeAt(const GameRun& run, const std::string& type) {
    for (size_t i = 0; i < run.events.size(); ++i)
        if (run.events[i].value("name", "") == "setMode" && run.events[i].value("type", "") == type) return i;
    return run.events.size();
}

// The setMode back to the regular mode after `from`, or the end of the log.
size_t endOf(const GameRun& run, size_t from) {
    for (size_t i = from + 1; i < run.events.size(); ++i)
        if (run.events[i].value("name", "") == "setMode" && run.events[i].value("type", "") == "regular") return i;
    return run.events.size();
}

// Coins: a stake before every paid spin, none inside the bonus; the save holds the last total.
void expectEveryCoinAccounted(const TempDir& dir, const GameRun& run) {
    double coins = 800, staked = 0, paid = 0;
    bool inBonus = false;
    int paidSpins = 0;
    double lastStake = 0;
    for (const json& e : run.events) {
        const std::string name = e.value("name", "");
        if (name == "setMode") inBonus = e.value("type", "") == "bonus";
        if (name == "spinColumns" && !inBonus) ++paidSpins;
        if (name != "coinsAmountUpdate") continue;
        const double now = coinsIn(e);
        if (now < coins) {
            staked += coins - now;
            lastStake = coins - now;
            EXPECT_FALSE(inBonus) << "a stake during the bonus at " << e;
        } else {
            paid += now - coins;
        }
        coins = now;
    }
    EXPECT_DOUBLE_EQ(staked, paidSpins * lastStake) << "one stake per paid spin";
    const json saved = json::parse(codec::decodeSaveText(fileBytes(dir.path() / "docs" / "appdata.bin")), nullptr, false);
    ASSERT_TRUE(saved.is_object());
    EXPECT_DOUBLE_EQ(saved["coins"].get<double>(), 800 - staked + paid);
}

const std::vector<std::string> kKept = {"setMode", "cancelAutoPlay", "stopBgMusic", "animationComplete",
                                        "bonus_began", "bonusWindowAppeared", "coinsAmountUpdate",
                                        "modeSetToRegular", "bonusWindowShowed"};

// Each feature: won, its show, (its spins or picks), its end, the window; the end of a feature
// pays once, the pick game before its end.
TEST(FeatureEvents, ABonusPlayedWithSpaceLogsInOrderAndEveryCoinIsAccounted) {
    TempDir dir;
    // Seed 7 on London: a bonus in the first spins, over by about 72 s.
    const GameRun run = playLondon(dir, "7");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.problemLines().empty()) << run.err;
    const size_t bonusAt = modeAt(run, "bonus");
    ASSERT_LT(bonusAt, run.events.size()) << "seed 7 no longer wins London's bonus: choose another seed";
    const size_t bonusEnd = endOf(run, bonusAt);
    ASSERT_LT(bonusEnd, run.events.size());
    EXPECT_EQ(namesFrom(run.events, bonusAt, "bonus_began", kKept),
              (std::vector<std::string>{"setMode", "cancelAutoPlay", "stopBgMusic", "animationComplete", "bonus_began"}));
    EXPECT_EQ(namesFrom(run.events, bonusEnd, "bonusWindowShowed", kKept),
              (std::vector<std::string>{"setMode", "stopBgMusic", "bonusWindowAppeared", "coinsAmountUpdate",
                                        "modeSetToRegular", "bonusWindowShowed"}));
    EXPECT_EQ(run.events[bonusEnd].value("was", ""), "bonus");
    int freeSpins = 0;
    for (size_t i = bonusAt; i < bonusEnd; ++i) freeSpins += run.events[i].value("name", "") == "spinColumns";
    EXPECT_GT(freeSpins, 0);
    expectEveryCoinAccounted(dir, run);
}

TEST(FeatureEvents, AScatterFeaturePlayedWithSpaceLogsInOrderAndEveryCoinIsAccounted) {
    TempDir dir;
    // Seed 20 on London: a scatter feature at about 14 s, over by about 65 s.
    const GameRun run = playLondon(dir, "20");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.problemLines().empty()) << run.err;
    const size_t scatterAt = modeAt(run, "scatter");
    ASSERT_LT(scatterAt, run.events.size()) << "seed 20 no longer wins London's scatter feature: choose another seed";
    const size_t scatterEnd = endOf(run, scatterAt);
    ASSERT_LT(scatterEnd, run.events.size());
    EXPECT_EQ(namesFrom(run.events, scatterAt, "animationComplete", kKept),
              (std::vector<std::string>{"setMode", "cancelAutoPlay", "stopBgMusic", "animationComplete"}));
    EXPECT_EQ(namesFrom(run.events, scatterEnd - 1, "bonusWindowShowed", kKept),
              (std::vector<std::string>{"coinsAmountUpdate", "setMode", "stopBgMusic", "bonusWindowAppeared",
                                        "modeSetToRegular", "bonusWindowShowed"}));
    EXPECT_EQ(run.events[scatterEnd].value("was", ""), "scatter");
    expectEveryCoinAccounted(dir, run);
}

}  // namespace
