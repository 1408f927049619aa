#pragma once
// `globals`: the run-time state shared by every module of the game, one part of the game's
// context (game/core/context/context.h).
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "game/core/appinfo/app_info.h"
#include "game/core/records/player_record.h"
#include "game/slot_rules/slot_definition.h"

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
    double bonusCollectTime = 0;                      // seconds between two free chests
    double bonusReceiveAmount = 400;
    int maxBetLevel = 3;
    double rubysWorth = 7;
    NextLevel nextLevel;
    std::variant<std::monostate, int, std::string> slot;  // city index (from 1) or "Las Vegas"
    nlohmann::json slot_array;  // level entry of the machine chosen, as the app info gave it
    // The machine being played, read from `slot_array` when its scene first opens; it keeps the
    // scene's run-time writes (bet ladder top, feature state) for the next visit.
    std::optional<slot_rules::SlotDefinition> machine;
    bool initialLaunch = true;
    bool isAlert = false;
    bool gamecenter = false;
    std::string fbCommand;
    std::optional<double> networkTimeout;  // seconds

    // The app-info record in use (typed): its worlds, "Las Vegas" and the chest interval.
    std::optional<appinfo::AppInfo> appInfo;
};

}  // namespace game
