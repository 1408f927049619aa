#pragma once
// `globals`: the one run-time state table shared by every module of the game.
// Lives for the whole process; nothing resets it (tests use resetGlobals()).
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "game/core/appinfo/app_info.h"
#include "game/core/records/player_record.h"

namespace game {

// Ruby thresholds of the current level.
struct NextLevel {
    double nextRubies = 0;  // total rubies at which the current level is completed
    double prevRubies = 0;  // total rubies at which the previous level was completed
    std::function<double(int level)> update;  // threshold of a level; empty until the app info is known
};

struct Globals {
    // Device fields, set at start-up.
    std::string os = "Linux";
    bool isiPhone5 = false;
    float px = 44;           // horizontal bleed in points on each side of the 480-point width
    std::string imgSuff;     // "-568h" on wide screens, else ""
    std::string appstore = "google";

    PlayerRecord appdata;
    InstallRecord appinfo;

    int session = 0;
    std::string scene = "main";
    int level = 1;
    int world = 1;
    nlohmann::json worlds = nlohmann::json::array();  // world entries of the app info
    nlohmann::json las_vegas;                         // the "Las Vegas" level entry
    double bonusCollectTime = 0;                      // seconds between two free chests
    double bonusReceiveAmount = 400;
    int maxBetLevel = 3;
    double rubysWorth = 7;
    NextLevel nextLevel;
    std::variant<std::monostate, int, std::string> slot;  // city index (from 1) or "Las Vegas"
    nlohmann::json slot_array;                            // level entry of the machine being played
    bool initialLaunch = true;
    bool isAlert = false;
    bool gamecenter = false;
    std::string fbCommand;
    std::optional<double> networkTimeout;  // seconds

    // The app-info record in use (typed), set with `worlds`, `las_vegas` and `bonusCollectTime`.
    std::optional<appinfo::AppInfo> appInfo;
    // The game's one random generator (seeded from --seed or std::random_device at start-up).
    std::mt19937_64 rng{std::random_device{}()};
};

Globals& globals();
void resetGlobals();  // tests only: back to the initial values

}  // namespace game
