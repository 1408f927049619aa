#pragma once
// The player record `appdata` ("appdata.bin") and the install record `appinfo` ("appinfo.bin"),
// typed. Fields the game doesn't know are kept in `extra` and written back on every save.
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "codec/number.h"

namespace game {

struct PlayerRecord {
    double coins = 800;
    double rubys = 0;
    int level = 1;
    std::string hasRated = "f4 false 1";
    double playing_level = 1;
    int world = 1;
    std::variant<std::string, double> bonus = std::string("Collect");  // "Collect" or server time (s)
    double bonusReceiveAmount = 400;
    int maxBetLevel = 3;
    double rubysWorth = 7;
    double prevPos_world = 1;
    double prevPos_slot = 0;
    bool has_seen_tutorial = false;
    bool has_seen_tutorial_facebook = true;
    std::string facebook_activated = "no";
    std::optional<std::variant<double, std::string>> playing_slot;  // city index or "Las Vegas"
    // Store transactions already paid, newest last (written only once there is one), so a
    // transaction the store reports again is not paid twice.
    std::vector<std::string> store_transactions;
    nlohmann::json extra = nlohmann::json::object();                // unknown fields, kept
};

struct InstallRecord {
    std::optional<nlohmann::json> appInfo;              // the app-info record as last adopted
    std::map<std::string, bool> invitedFacebookFriends;  // friend id -> true
    double last_alert = 0;
    nlohmann::json extra = nlohmann::json::object();
};

// Field defaults as JSON, as a new install writes them: the fifteen player fields (all but
// `playing_slot`) and the install record's `invitedFacebookFriends` and `last_alert`.
[[nodiscard]] const nlohmann::json& playerDefaults();
[[nodiscard]] const nlohmann::json& installDefaults();

// Typed records from a decoded file. Numbers may be decimal text; a value that can't be read
// as its type is logged (naming the field) and the default is used. Unknown fields go to
// `extra` and are written back by the *ToJson functions.
[[nodiscard]] PlayerRecord playerFromJson(const nlohmann::json& j);
[[nodiscard]] nlohmann::json playerToJson(const PlayerRecord& r);
[[nodiscard]] InstallRecord installFromJson(const nlohmann::json& j);
[[nodiscard]] nlohmann::json installToJson(const InstallRecord& r);

// A whole number as a JSON integer (so files read "800", not "800.0"); other values as double.
using codec::jsonNumber;

}  // namespace game
