#pragma once
// The app-info record the game server answers to "get_app_info": worlds and their cities
// (every city carries its whole machine definition), the high-roller machine "Las Vegas", the
// ruby requirement per level, the store packages, the chest interval and the announcement.
//
// parseAppInfo reads it into typed records, accepting numbers written as decimal text, and
// refuses a record that breaks its constraints with one message naming world, city and field.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace game::appinfo {

struct ImageRef {
    std::string fileName;
    double fileWidth = 0;
    double fileHeight = 0;
};

struct Music {
    std::string fileName;
    bool hasBgMusic = false;
};

struct PagingSign {  // `previous_world` / `next_world`
    ImageRef image;
    ImageRef arrow;
    double arrowX = 0;
    double arrowY = 0;
};

struct Fireflies {
    bool active = false;
    ImageRef image;
};

struct Frame {
    bool active = false;
    std::string hierarky;  // "back" puts the frame behind the city picture
};

struct LevelInfo {
    int required = 1;  // player level that unlocks the city
    int amount = 0;    // level dots the lobby shows under the city
};

struct SlotImage {
    ImageRef bottomLayer;
    ImageRef locked;  // topLayer.locked
    double lockedX = 0;
    double lockedY = 0;
    ImageRef unlocked;  // topLayer.unlocked
};

// A city of a world, or "Las Vegas". `definition` is the whole entry as it arrived: the slot
// scene reads its machine fields (bets, lines, machineOptions, odds, pays, pics, ...).
struct LevelEntry {
    std::string city;
    std::string slot_path;  // ends in "/"
    bool activated = false;
    bool updateSlot = false;
    Music bgMusic;
    LevelInfo levelInfo;
    SlotImage slot_image;
    nlohmann::json definition;

    // slot_path + city + ".zip": the machine package's marker in the temporary folder.
    [[nodiscard]] std::string zipPath() const { return slot_path + city + ".zip"; }
};

struct WorldEntry {
    std::string world;
    bool updateWorld = false;
    std::vector<LevelEntry> levels;
    Music bgMusic;
    ImageRef bg;
    Fireflies fireflies;
    Frame frame;
    std::optional<PagingSign> previous_world;  // absent on the first world
    std::optional<PagingSign> next_world;      // the lobby shows no next sign without it

    [[nodiscard]] std::string folder() const { return "worlds/" + world + "/"; }
    [[nodiscard]] std::string zipPath() const { return folder() + world + ".zip"; }
};

struct Announcement {
    double id = 0;  // 0: no announcement
    bool alwaysVisible = false;
    std::string link;
    ImageRef alert_image;
};

struct AppInfo {
    double version = 0;
    std::vector<WorldEntry> worlds;
    LevelEntry lasVegas;  // "Las Vegas"
    double bonusCollectTime = 0;
    std::vector<double> inAppCoins;      // 6 entries
    std::vector<double> inAppDiscounts;  // 6 entries, percent
    std::vector<double> rubies_required;
    Announcement alert;
    bool isAlert = false;
};

struct ParseResult {
    std::optional<AppInfo> info;
    std::string error;  // one line naming the place and field when info is empty
};

[[nodiscard]] ParseResult parseAppInfo(const nlohmann::json& record);

// A name used as a folder or file name (world, city): non-empty, no "/" or "\", not "." or
// "..", no control characters.
[[nodiscard]] bool safeName(const std::string& name);

}  // namespace game::appinfo
