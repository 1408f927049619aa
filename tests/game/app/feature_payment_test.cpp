// Every feature type of the built content played from its trigger to its payment in the real
// `quellaro` binary, headless, against the real quellaro-server: the seed comes from
// `quellaro-math --find bonus`, so the first spin starts the feature; Space spins, then Enter
// alone takes the player through the bonus intro, the game and the feature-finished window.
// The saved coins are the start, less the one stake, plus the trigger spin's line win and the
// feature's win as the game's own log reports it, to the coin.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game/app/game_run.h"
#include "tests/game/core/boot/server_process.h"

namespace {

using namespace game::test;

constexpr double kCoins = 10000000;

struct FeatureCase {
    const char* type;  // the bonus type of the machine's modes
    bool freeSpins;  // won as free spins, paid as their line wins; else a game reporting "<type>_finished"
    int runMs;  // long enough for the whole feature with its shows
};

void PrintTo(const FeatureCase& c, std::ostream* out) { *out << c.type; }

// The first machine of the built content whose feature is `type`; "" when none is.
std::string machineWith(const std::string& type) {
    std::ifstream in(fs::path(QUELLARO_CONTENT_DIR) / "app_info.json");
    const json info = json::parse(in, nullptr, false);
    if (!info.is_object()) return "";
    auto typeOf = [](const json& level) {
        const json* bonus = level.contains("modes") && level["modes"].is_object() ? &level["modes"]["bonus"] : nullptr;
        return bonus && bonus->is_object() ? bonus->value("type", "") : std::string();
    };
    for (const auto& world : info.value("worlds", json::array()))
        for (const auto& level : world.value("levels", json::array()))
            if (typeOf(level) == type) return level.value("city", "");
    if (info.contains("Las Vegas") && typeOf(info["Las Vegas"]) == type) return "Las Vegas";
    return "";
}

// The run's events in short, for a failure message.
std::string outline(const GameRun& run) {
    std::string out;
    for (const json& e : run.events) {
        const std::string name = e.value("name", "");
        if (name == "coinsAmountUpdate" || name == "sceneShown" || name == "soundPlayed") continue;
        out += " " + name;
        if (e.contains("type")) out += "(" + e["type"].dump() + ")";
        if (e.contains("t")) out += "@" + std::to_string(static_cast<int>(e["t"].get<double>()));
    }
    return out;
}

class FeaturePayment : public ::testing::TestWithParam<FeatureCase> {
protected:
    TempDir dir;
};

TEST_P(FeaturePayment, PlaysFromTheTriggerThroughTheIntroToThePaymentAndPaysWhatTheGameLogs) {
    const FeatureCase c = GetParam();
    const std::string city = machineWith(c.type);
    ASSERT_FALSE(city.empty()) << "no machine of the built content has the feature " << c.type;
    const std::string find = std::string(QUELLARO_MATH_BIN) + " --find bonus --by-key --tries 20000 --machine '" +
                             city + "' '" + QUELLARO_CONTENT_DIR + "'";
    const std::string found = commandOutput(find);
    const int seed = std::atoi(found.c_str());
    ASSERT_GT(seed, 0) << find << " printed " << found;

    ServerProcess server(QUELLARO_CONTENT_DIR, dir.path() / "tokens.sqlite");
    ASSERT_GT(server.port(), 0);
    // One spin by Space; then the free spins by Space while they last, and Enter, which never
    // starts a spin, for the intro, the game and the window.
    const fs::path end = dir.path() / "end.png";
    auto play = [&](int spaceFromMs, int spaceUntilMs) {
        std::vector<std::string> args = {
            "--slot", city, "--seed", std::to_string(seed), "--run-ms", std::to_string(c.runMs), "--key", "2000:space"};
        for (int t = 4000; t < c.runMs - 500; t += 400) {
            args.emplace_back("--key");
            args.push_back(std::to_string(t) + (t > spaceFromMs && t < spaceUntilMs ? ":space" : ":enter"));
        }
        args.emplace_back("--screenshot-at");
        args.push_back(std::to_string(c.runMs - 100) + ":" + end.string());
        fs::remove_all(dir.path() / "docs");
        fs::remove_all(dir.path() / "temp");
        writePlayerRecord(dir.path() / "docs", {{"coins", kCoins}});
        return runGame(dir.path(), server.url(), args);
    };
    auto timeOf = [](const GameRun& r, const std::string& name, const std::string& type = "") {
        for (const json& e : r.named(name))
            if (type.empty() || e.value("type", "") == type) return static_cast<int>(e.value("t", 0.0));
        return -1;
    };
    GameRun run = play(0, 0);
    if (c.freeSpins) {
        // Space would stop the trigger spin early, and start paid spins after the feature: a run
        // with Enter alone finds where the intro ends, one with Space from there where the free
        // spins end, and the third presses Space in between only.
        const int began = timeOf(run, "bonus_began");
        ASSERT_GT(began, 0) << "the intro never ended:" << outline(run);
        const GameRun spun = play(began, c.runMs);
        const int back = timeOf(spun, "setMode", "regular");
        ASSERT_GT(back, 0) << "the free spins never ended:" << outline(spun);
        run = play(began, back);
        EXPECT_EQ(timeOf(run, "setMode", "regular"), back) << outline(run);
    }
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.problemLines().empty()) << run.err;

    const auto settled = run.named("spinSettled");
    ASSERT_FALSE(settled.empty()) << run.err;
    EXPECT_EQ(settled[0].value("feature", ""), "bonus")
        << "seed " << seed << " no longer starts " << city << "'s feature: " << settled[0];
    EXPECT_EQ(run.named("spinColumns").size(), 1u + (c.freeSpins ? settled.size() - 1 : 0))
        << "Enter started a paid spin";

    // The intro was shown and left, the feature ran and ended back in regular mode with its window.
    EXPECT_EQ(run.named("bonus_began").size(), 1u);
    EXPECT_EQ(run.named("bonusWindowShowed").size(), 1u) << "the feature-finished window never closed:" << outline(run);
    const auto modes = run.named("setMode");
    ASSERT_GE(modes.size(), 2u);
    EXPECT_EQ(modes.front().value("type", ""), "bonus");
    EXPECT_EQ(modes.back().value("type", ""), "regular");

    // What the game says the feature won.
    double featureWin = 0;
    if (c.freeSpins) {
        ASSERT_GE(settled.size(), 2u) << "no free spin";
        for (size_t k = 1; k < settled.size(); ++k) {
            EXPECT_EQ(settled[k].value("mode", ""), "bonus") << settled[k];
            featureWin += settled[k].value("lineTotal", 0.0);
        }
    } else {
        const auto finished = run.named(std::string(c.type) + "_finished");
        ASSERT_EQ(finished.size(), 1u) << "the game never reported its win";
        ASSERT_TRUE(finished[0].contains("win") && finished[0]["win"].is_number()) << finished[0];
        featureWin = finished[0]["win"].get<double>();
        EXPECT_EQ(settled.size(), 1u);
    }
    // The stake leaves the coins just before the reels start.
    double stake = 0;
    for (size_t k = 1; k < run.events.size(); ++k)
        if (run.events[k].value("name", "") == "spinColumns") {
            ASSERT_EQ(run.events[k - 1].value("name", ""), "coinsAmountUpdate") << run.events[k - 1];
            stake = kCoins - coinsIn(run.events[k - 1]);
            break;
        }
    ASSERT_GT(stake, 0);
    const double expected = kCoins - stake + settled[0].value("lineTotal", 0.0) + featureWin;

    const auto coins = run.named("coinsAmountUpdate");
    ASSERT_FALSE(coins.empty());
    EXPECT_DOUBLE_EQ(coinsIn(coins.back()), expected) << "the last coins shown";
    const json saved =
        json::parse(codec::decodeSaveText(fileBytes(dir.path() / "docs" / "appdata.bin")), nullptr, false);
    ASSERT_TRUE(saved.is_object());
    EXPECT_DOUBLE_EQ(saved["coins"].get<double>(), expected) << "the saved coins; the feature won " << featureWin;
    EXPECT_EQ(pngSize(end), (std::pair<int, int>{480, 320}));
}

std::string caseName(const ::testing::TestParamInfo<FeatureCase>& info) {
    std::string name;
    for (const char ch : std::string(info.param.type)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryFeatureType, FeaturePayment,
                         ::testing::Values(FeatureCase{"sticking wilds", true, 60000},
                                           FeatureCase{"moving wilds", true, 40000},
                                           FeatureCase{"pariswheel", false, 40000},
                                           FeatureCase{"highlow", false, 40000}, FeatureCase{"pickone", false, 40000},
                                           FeatureCase{"valuexmultiplier", false, 40000},
                                           FeatureCase{"lasvegas", false, 40000}),
                         caseName);

}  // namespace
