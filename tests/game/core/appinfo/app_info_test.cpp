/*
 * Feeds JSON records to parseAppInfo and checks the typed result or the error text. The builders
 * sign, city and record assemble one valid record; one test reads it back, one breaks a single
 * thing at a time, and one removes the parts that may be absent. Numbers are written partly as
 * text on purpose, since the parser has to take both forms.
 */
#include "game/core/appinfo/app_info.h"

#include <gtest/gtest.h>

namespace game::appinfo {
namespace {

using nlohmann::json;

// A signpost image with its arrow. The text values "80" and "-3" are read back as numbers by the
// first test, which covers text and negative text in nested parts.
json sign() {
    return {{"filename", "next.png"}, {"fileWidth", 60}, {"fileHeight", "80"},
            {"arrow", {{"filename", "arrow.png"}, {"fileWidth", 20}, {"fileHeight", 20}, {"x", 5}, {"y", "-3"}}}};
}

// One valid city entry. Its slot_path is built from the world and the city name, and the parser
// rejects a path that doesn't match them, so a caller that changes one must change the other.
json city(const std::string& world, const std::string& name, int required) {
    return {{"city", name},
            {"slot_path", "worlds/" + world + "/slots/" + name + "/"},
            {"activated", true},
            {"updateSlot", false},
            {"bgMusic", {{"fileName", "theme.mp3"}, {"hasBgMusic", true}}},
            {"levelInfo", {{"required", required}, {"amount", "3"}}},
            {"slot_image",
             {{"bottomLayer", {{"fileName", "bottom.png"}, {"fileWidth", 245}, {"fileHeight", 200}}},
              {"topLayer",
               {{"locked", {{"fileName", "locked.png"}, {"fileWidth", 40}, {"fileHeight", 50},
                            {"position", {{"x", 10}, {"y", 20}}}}},
                {"unlocked", {{"fileName", "open.png"}, {"fileWidth", 40}, {"fileHeight", 50}}}}}}},
            {"machineOptions", {{"columnsAmount", 5}, {"rowsAmount", 3}}}};
}

// The complete valid record that the tests start from. It is built anew on each call, so a test
// can alter its copy freely.
json record() {
    json europe = {{"world", "Europe"},
                   {"updateWorld", false},
                   {"levels", {city("Europe", "Paris", 1), city("Europe", "London", 2)}},
                   {"bgMusic", {{"fileName", "world.mp3"}, {"hasBgMusic", false}}},
                   {"bg", {{"filename", "bg.jpg"}, {"fileWidth", 1200}, {"fileHeight", 320}}},
                   {"fireflies", {{"active", true}, {"filename", "ff.png"}, {"fileWidth", 8}, {"fileHeight", 8}}},
                   {"frame", {{"active", true}, {"hierarky", "back"}}},
                   {"next_world", sign()}};
    json asia = europe;
    asia["world"] = "Asia";
    // The copied cities carry paths under worlds/Europe/, which would not match the new world
    // name, so the list is replaced.
    asia["levels"] = {city("Asia", "Tokyo", 20)};
    asia["previous_world"] = sign();
    // The world "x" is only a filler: the path it produces is overwritten on the next line, as Las
    // Vegas lives outside the worlds folder.
    json vegas = city("x", "Las Vegas", 12);
    vegas["slot_path"] = "slots/Las Vegas/";
    return {{"version", "8"},
            {"worlds", {europe, asia}},
            {"Las Vegas", vegas},
            {"bonusCollectTime", "3600"},
            {"inAppCoins", {1000, 3000, 7000, 16000, 40000, 100000}},
            {"inAppDiscounts", {0, "10", 20, 30, 40, 50}},
            {"rubies_required", {10, "20", 30}},
            {"alert", {{"id", "3"}, {"alwaysVisible", false}, {"link", "https://example.test"},
                       {"alert_image", {{"fileName", "news.png"}, {"fileWidth", 300}, {"fileHeight", 200}}}}},
            {"isAlert", true}};
}

TEST(AppInfo, ParsesEveryFieldAndTextNumbers) {
    ParseResult r = parseAppInfo(record());
    // Stops the test on failure and prints the parser's error, since the lines below dereference
    // the result.
    ASSERT_TRUE(r.info) << r.error;
    const AppInfo& a = *r.info;
    EXPECT_EQ(a.version, 8);
    ASSERT_EQ(a.worlds.size(), 2u);
    EXPECT_EQ(a.worlds[0].world, "Europe");
    EXPECT_FALSE(a.worlds[0].previous_world.has_value());
    EXPECT_TRUE(a.worlds[1].previous_world.has_value());
    EXPECT_EQ(a.worlds[0].next_world->image.fileHeight, 80);
    EXPECT_EQ(a.worlds[0].next_world->arrowY, -3);
    // The zip path is the world's folder plus its name again: worlds/Europe/ and Europe.zip.
    EXPECT_EQ(a.worlds[0].zipPath(), "worlds/Europe/Europe.zip");
    EXPECT_EQ(a.worlds[0].frame.hierarky, "back");
    EXPECT_TRUE(a.worlds[0].fireflies.active);
    EXPECT_EQ(a.worlds[0].bg.fileName, "bg.jpg");
    const LevelEntry& paris = a.worlds[0].levels[0];
    EXPECT_EQ(paris.city, "Paris");
    // Built from slot_path followed by the city name and .zip.
    EXPECT_EQ(paris.zipPath(), "worlds/Europe/slots/Paris/Paris.zip");
    EXPECT_EQ(paris.levelInfo.amount, 3);
    EXPECT_EQ(paris.slot_image.locked.fileName, "locked.png");
    // The position sits beside the image fields in the JSON but comes out as separate
    // lockedX-style members, here from y = 20.
    EXPECT_EQ(paris.slot_image.lockedY, 20);
    EXPECT_EQ(paris.slot_image.unlocked.fileWidth, 40);
    EXPECT_TRUE(paris.bgMusic.hasBgMusic);
    EXPECT_EQ(paris.definition["machineOptions"]["columnsAmount"], 5);  // machine fields kept
    EXPECT_EQ(a.lasVegas.city, "Las Vegas");
    EXPECT_EQ(a.lasVegas.levelInfo.required, 12);
    EXPECT_EQ(a.bonusCollectTime, 3600);
    EXPECT_EQ(a.inAppDiscounts[1], 10);
    // The middle entry is the text "20" in the record, so lists accept text numbers as well.
    EXPECT_EQ(a.rubies_required, (std::vector<double>{10, 20, 30}));
    EXPECT_EQ(a.alert.id, 3);
    EXPECT_EQ(a.alert.alert_image.fileName, "news.png");
    EXPECT_TRUE(a.isAlert);
}

// Each broken record gives one error that names where it is.
TEST(AppInfo, HostileRecordsGiveOneClearError) {
    // One way to spoil the record. The change is applied to a valid record, and the expected text
    // is only a part of the error, so the wording around it may vary.
    struct Case {
        const char* what;
        std::function<void(json&)> breakIt;
        const char* expected;  // part of the error
    };
    // Positions in errors count from 1: levels[1] is reported as city 2 and inAppDiscounts[2] as
    // inAppDiscounts[3]. The text "1e999" exceeds a double and counts as not a number, while 1e300
    // is a valid double and fails as out of range instead. Names and paths containing ".." must be
    // refused because zip and image paths are built from them.
    const std::vector<Case> cases = {
        {"not an object", [](json& j) { j = json::array({1, 2}); }, "not a JSON object"},
        {"no version", [](json& j) { j.erase("version"); }, "field \"version\" is missing"},
        {"version word", [](json& j) { j["version"] = "eight"; }, "field \"version\" is not a number"},
        {"huge text number", [](json& j) { j["version"] = "1e999"; }, "\"version\" is not a number"},
        {"worlds wrong type", [](json& j) { j["worlds"] = "Europe"; }, "field \"worlds\" is not a list"},
        {"empty worlds", [](json& j) { j["worlds"] = json::array(); }, "\"worlds\" is empty"},
        {"first world with previous", [](json& j) { j["worlds"][0]["previous_world"] = sign(); },
         "world 1 (\"Europe\"): field \"previous_world\" must be absent"},
        {"city slot_path", [](json& j) { j["worlds"][0]["levels"][1]["slot_path"] = "worlds/Europe/London/"; },
         "world 1 (\"Europe\"), city 2 (\"London\"): field \"slot_path\""},
        {"city escapes folder", [](json& j) { j["worlds"][0]["levels"][0]["city"] = "../../etc"; },
         "city 1 (\"../../etc\"): field \"city\" is not a usable name"},
        {"world escapes folder", [](json& j) { j["worlds"][1]["world"] = ".."; }, "field \"world\" is not a usable name"},
        {"huge required", [](json& j) { j["worlds"][0]["levels"][0]["levelInfo"]["required"] = 1e300; },
         "city 1 (\"Paris\"): levelInfo.field \"required\" is out of range"},
        {"required wrong type", [](json& j) { j["worlds"][0]["levels"][0]["levelInfo"]["required"] = json::object(); },
         "field \"required\" is not a number"},
        {"activated wrong type", [](json& j) { j["worlds"][1]["levels"][0]["activated"] = 3; },
         "city 1 (\"Tokyo\"): field \"activated\" is not true or false"},
        {"vegas escapes", [](json& j) { j["Las Vegas"]["slot_path"] = "../slots/"; }, "\"Las Vegas\": field \"slot_path\""},
        {"no vegas", [](json& j) { j.erase("Las Vegas"); }, "field \"Las Vegas\" is missing"},
        {"five packages", [](json& j) { j["inAppCoins"].erase(0); }, "\"inAppCoins\" has 5 entries, expected 6"},
        {"package not number", [](json& j) { j["inAppDiscounts"][2] = "x"; }, "\"inAppDiscounts[3]\" is not a number"},
        {"rubies wrong", [](json& j) { j["rubies_required"][0] = true; }, "\"rubies_required[1]\" is not a number"},
        {"levels entry not object", [](json& j) { j["worlds"][0]["levels"][0] = 5; }, "city 1: is not an object"},
        {"image path escapes", [](json& j) { j["worlds"][0]["bg"]["filename"] = "../../x.png"; }, "bg.field \"filename\""},
    };
    for (const Case& c : cases) {
        // A fresh record for each case keeps one breakage from hiding the next.
        json j = record();
        c.breakIt(j);
        ParseResult r = parseAppInfo(j);
        EXPECT_FALSE(r.info.has_value()) << c.what;
        // Searching for the place as well as the reason makes sure the right check fired, not
        // merely some check.
        EXPECT_NE(r.error.find(c.expected), std::string::npos) << c.what << ": " << r.error;
        // The error has to stay on one line, even when it quotes a name from the record.
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << c.what;
    }
}

// Absent parts get neutral values: alert id 0, an empty rubies list, and false for isAlert and the
// fireflies. Required fields stay in place, so any failure here points to an optional one.
TEST(AppInfo, OptionalPartsMayBeAbsent) {
    json j = record();
    j.erase("alert");
    j.erase("rubies_required");
    j.erase("isAlert");
    j["worlds"][0].erase("fireflies");
    j["worlds"][0]["levels"][0].erase("slot_image");
    j["worlds"][1].erase("next_world");  // the lobby shows no next sign
    // The parser keeps the negative number as it is, and the check below expects -3, not 0.
    j["worlds"][0]["levels"][1]["levelInfo"]["required"] = -3;  // the lobby counts it as 0
    ParseResult r = parseAppInfo(j);
    ASSERT_TRUE(r.info) << r.error;
    EXPECT_FALSE(r.info->worlds[1].next_world);
    // Removing the sign from the second world must leave the first world's sign alone.
    EXPECT_TRUE(r.info->worlds[0].next_world);
    EXPECT_EQ(r.info->worlds[0].levels[1].levelInfo.required, -3);
    EXPECT_EQ(r.info->alert.id, 0);
    EXPECT_TRUE(r.info->rubies_required.empty());
    EXPECT_FALSE(r.info->isAlert);
    EXPECT_FALSE(r.info->worlds[0].fireflies.active);
}

}  // namespace
}  // namespace game::appinfo
