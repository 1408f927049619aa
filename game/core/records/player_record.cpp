/*
 * Turns the decoded JSON of the two save records into typed structs and back, and supplies the
 * default values for new files. Reading goes field by field through small typed helpers, which log
 * an unusable value and fall back on what the fresh struct already holds; names outside the known
 * list are gathered into `extra`. Writing starts from `extra` and lays the typed fields over it,
 * so a read followed by a write keeps fields this code has no name for.
 */
#include "game/core/records/player_record.h"

#include <cmath>
#include <limits>

#include "codec/json_read.h"
#include "codec/number.h"
#include "engine/core/log.h"

namespace game {

using nlohmann::json;

// These values repeat the member initialisers of PlayerRecord, and the two must change together:
// reading a field falls back on the initialiser, while completing a stored file uses this object.
// It is built at the first call and then shared, so callers get a reference, not a copy.
const json& playerDefaults() {
    static const json d = {
        {"coins", 800},
        {"rubys", 0},
        {"level", 1},
        {"hasRated", "f4 false 1"},
        {"playing_level", 1},
        {"world", 1},
        {"bonus", "Collect"},
        {"bonusReceiveAmount", 400},
        {"maxBetLevel", 3},
        {"rubysWorth", 7},
        {"prevPos_world", 1},
        {"prevPos_slot", 0},
        {"has_seen_tutorial", false},
        {"has_seen_tutorial_facebook", true},
        {"facebook_activated", "no"},
    };
    return d;
}

const json& installDefaults() {
    static const json d = {{"invitedFacebookFriends", json::object()}, {"last_alert", 0}};
    return d;
}

namespace {

void badField(const char* record, const std::string& field, const json& v) {
    const std::string shown = codec::shortJson(v, 40);
    qe::log::warn(std::string(record) + ": field \"" + field + "\" holds " + shown +
                  ", which is not of its type; the default is used");
}

// An absent key falls back silently; a present one that gives no number is logged first. As
// decimal text counts as a number, 800 and "800" both read as 800.
double numberField(const json& j, const char* key, double fallback) {
    if (!j.contains(key)) return fallback;
    if (auto n = codec::toNumber(j[key])) return *n;
    badField("appdata", key, j[key]);
    return fallback;
}

// The fallback must itself lie in lo..hi. An absent key sends it through the range check, and
// failing there would index a const object by a key it doesn't have.
int intField(const json& j, const char* key, int fallback, int lo, int hi) {
    const double v = numberField(j, key, fallback);
    if (v < lo || v > hi) {
        badField("appdata", key, j[key]);
        return fallback;
    }
    // The range is checked before rounding down, so with lo = 1 a stored 3.7 becomes 3, while 0.5
    // is refused instead of becoming 0.
    return static_cast<int>(std::floor(v));
}

std::string textField(const json& j, const char* key, const std::string& fallback) {
    if (!j.contains(key)) return fallback;
    if (j[key].is_string()) return j[key].get<std::string>();
    badField("appdata", key, j[key]);
    return fallback;
}

// There is no conversion here: 1 or "true" is logged and gives the fallback.
bool boolField(const json& j, const char* key, bool fallback) {
    if (!j.contains(key)) return fallback;
    if (j[key].is_boolean()) return j[key].get<bool>();
    badField("appdata", key, j[key]);
    return fallback;
}

// Copies the members whose names are not in `known`; anything but an object gives an empty object.
// A known field with a bad value is left out too, so the next save replaces it instead of carrying
// it along.
json pick(const json& j, std::initializer_list<const char*> known) {
    json extra = json::object();
    if (!j.is_object()) return extra;
    for (auto& [k, v] : j.items()) {
        bool isKnown = false;
        for (const char* name : known) isKnown = isKnown || k == name;
        if (!isKnown) extra[k] = v;
    }
    return extra;
}

}  // namespace

// Input that is not an object gives a record of defaults without a log line. Otherwise each field
// passes its own initial value as the fallback, so a bad field costs that field and not the rest
// of the record.
PlayerRecord playerFromJson(const json& j) {
    PlayerRecord r;
    if (!j.is_object()) return r;
    // Half the int range (1073741823) as the upper limit leaves room to add to a level or world
    // without overflow.
    constexpr int big = std::numeric_limits<int>::max() / 2;
    r.coins = numberField(j, "coins", r.coins);
    r.rubys = numberField(j, "rubys", r.rubys);
    r.level = intField(j, "level", r.level, 1, big);
    r.hasRated = textField(j, "hasRated", r.hasRated);
    r.playing_level = numberField(j, "playing_level", r.playing_level);
    r.world = intField(j, "world", r.world, 1, big);
    // "Collect" is matched as text first; other text still counts if it reads as a number, and
    // anything else keeps the initial "Collect".
    if (j.contains("bonus")) {
        const json& b = j["bonus"];
        if (b.is_string() && b.get<std::string>() == "Collect") r.bonus = std::string("Collect");
        else if (auto n = codec::toNumber(b)) r.bonus = *n;
        else badField("appdata", "bonus", b);
    }
    r.bonusReceiveAmount = numberField(j, "bonusReceiveAmount", r.bonusReceiveAmount);
    r.maxBetLevel = intField(j, "maxBetLevel", r.maxBetLevel, 1, big);
    r.rubysWorth = numberField(j, "rubysWorth", r.rubysWorth);
    r.prevPos_world = numberField(j, "prevPos_world", r.prevPos_world);
    r.prevPos_slot = numberField(j, "prevPos_slot", r.prevPos_slot);
    r.has_seen_tutorial = boolField(j, "has_seen_tutorial", r.has_seen_tutorial);
    r.has_seen_tutorial_facebook = boolField(j, "has_seen_tutorial_facebook", r.has_seen_tutorial_facebook);
    r.facebook_activated = textField(j, "facebook_activated", r.facebook_activated);
    // Null means the same as absent here and is not logged; the optional stays empty in both
    // cases.
    if (j.contains("playing_slot")) {
        const json& s = j["playing_slot"];
        if (s.is_string() && s.get<std::string>() == "Las Vegas") r.playing_slot = std::string("Las Vegas");
        else if (auto n = codec::toNumber(s)) r.playing_slot = *n;
        else if (!s.is_null()) badField("appdata", "playing_slot", s);
    }
    if (j.contains("store_transactions")) {
        const json& t = j["store_transactions"];
        if (t.is_array()) {
            // An entry that is not text is logged and skipped, and the others keep their order,
            // which the record relies on for newest last.
            for (const json& id : t)
                if (id.is_string()) r.store_transactions.push_back(id.get<std::string>());
                else badField("appdata", "store_transactions", id);
        } else {
            badField("appdata", "store_transactions", t);
        }
    }
    // This list must name every field read above. A name missing here would also land in `extra`,
    // and for a field that is written only when set, such as playing_slot, the old copy would then
    // come back on save.
    r.extra = pick(j, {"coins", "rubys", "level", "hasRated", "playing_level", "world", "bonus",
                       "bonusReceiveAmount", "maxBetLevel", "rubysWorth", "prevPos_world",
                       "prevPos_slot", "has_seen_tutorial", "has_seen_tutorial_facebook",
                       "facebook_activated", "playing_slot", "store_transactions"});
    return r;
}

// `extra` goes in first so that a typed field wins over an entry of the same name. If `extra` was
// set to something other than an object, an empty object takes its place, because members can't be
// added by name to an array or a number.
json playerToJson(const PlayerRecord& r) {
    json j = r.extra.is_object() ? r.extra : json::object();
    j["coins"] = jsonNumber(r.coins);
    j["rubys"] = jsonNumber(r.rubys);
    j["level"] = r.level;
    j["hasRated"] = r.hasRated;
    j["playing_level"] = jsonNumber(r.playing_level);
    j["world"] = r.world;
    if (auto* s = std::get_if<std::string>(&r.bonus)) j["bonus"] = *s;
    else j["bonus"] = jsonNumber(std::get<double>(r.bonus));
    j["bonusReceiveAmount"] = jsonNumber(r.bonusReceiveAmount);
    j["maxBetLevel"] = r.maxBetLevel;
    j["rubysWorth"] = jsonNumber(r.rubysWorth);
    j["prevPos_world"] = jsonNumber(r.prevPos_world);
    j["prevPos_slot"] = jsonNumber(r.prevPos_slot);
    j["has_seen_tutorial"] = r.has_seen_tutorial;
    j["has_seen_tutorial_facebook"] = r.has_seen_tutorial_facebook;
    j["facebook_activated"] = r.facebook_activated;
    // Left out altogether when empty, so reading the file back gives an empty optional again.
    if (r.playing_slot) {
        if (auto* s = std::get_if<std::string>(&*r.playing_slot)) j["playing_slot"] = *s;
        else j["playing_slot"] = jsonNumber(std::get<double>(*r.playing_slot));
    }
    if (!r.store_transactions.empty()) j["store_transactions"] = r.store_transactions;
    return j;
}

InstallRecord installFromJson(const json& j) {
    InstallRecord r;
    if (!j.is_object()) return r;
    if (j.contains("appInfo") && j["appInfo"].is_object()) r.appInfo = j["appInfo"];
    if (j.contains("invitedFacebookFriends")) {
        const json& f = j["invitedFacebookFriends"];
        if (f.is_object()) {
            // A boolean counts by its value, and any other value counts unless it is null: {"a":
            // true, "b": false, "c": 0, "d": null} keeps a and c. Those kept are stored as plain
            // true.
            for (auto& [k, v] : f.items())
                if (v.is_boolean() ? v.get<bool>() : !v.is_null()) r.invitedFacebookFriends[k] = true;
        } else {
            badField("appinfo", "invitedFacebookFriends", f);
        }
    }
    if (j.contains("last_alert")) {
        if (auto n = codec::toNumber(j["last_alert"])) r.last_alert = *n;
        else badField("appinfo", "last_alert", j["last_alert"]);
    }
    r.extra = pick(j, {"appInfo", "invitedFacebookFriends", "last_alert"});
    return r;
}

json installToJson(const InstallRecord& r) {
    json j = r.extra.is_object() ? r.extra : json::object();
    if (r.appInfo) j["appInfo"] = *r.appInfo;
    // Starting from an explicit object makes an empty friend list come out as {} and not as null.
    json friends = json::object();
    for (auto& [k, v] : r.invitedFacebookFriends) friends[k] = v;
    j["invitedFacebookFriends"] = friends;
    j["last_alert"] = jsonNumber(r.last_alert);
    return j;
}

}  // namespace game
