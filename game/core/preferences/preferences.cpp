/*
 * Converts the player's preferences between a JSON file and a struct, tolerating damage field by
 * field. loadPreferences parses the file and passes the object to fromJson, which lays the valid
 * fields over the defaults and collects the complaints into one text for a single warning.
 * savePreferences goes the other way through toJson and the atomic writer. Unrecognised fields
 * travel through `unknown` in both directions.
 */
#include "game/core/preferences/preferences.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "codec/json_read.h"
#include "engine/core/log.h"
#include "game/core/records/atomic_file.h"

namespace game::preferences {
namespace {

// Must match the fields that fromJson reads and toJson writes. A name listed here but not handled
// there would be lost on the next save, because it would not reach `unknown`.
const char* const kKnown[] = {"window",        "masterVolume", "musicVolume", "effectsVolume",
                              "reducedMotion", "quickSpin",    "skipShows",   "reminderMinutes"};

void note(std::string& problems, const std::string& what) {
    if (!problems.empty()) problems += ", ";
    problems += what;
}

// A missing key keeps the default without a complaint. A value that is no number becomes NAN,
// which fails both comparisons and so shares the branch for out-of-range values such as 1.2.
void readLevel(const nlohmann::json& j, const char* key, float& out, std::string& problems) {
    if (!j.contains(key)) return;
    const auto& v = j[key];
    const double d = v.is_number() ? v.get<double>() : NAN;
    if (d >= 0 && d <= 1) out = static_cast<float>(d);
    else note(problems, std::string("\"") + key + "\" is not a number from 0 to 1");
}

void readSwitch(const nlohmann::json& j, const char* key, bool& out, std::string& problems) {
    if (!j.contains(key)) return;
    if (j[key].is_boolean()) out = j[key].get<bool>();
    else note(problems, std::string("\"") + key + "\" is not true or false");
}

// 300 is accepted but 300.0 is not, since JSON reads it as a floating-point number. The range is
// tested before narrowing to int.
std::optional<int> whole(const nlohmann::json& j, const char* key) {
    if (!j.contains(key) || !j[key].is_number_integer()) return std::nullopt;
    const auto v = j[key].get<long long>();
    if (v < -1000000 || v > 1000000) return std::nullopt;
    return static_cast<int>(v);
}

// All or nothing: one bad member refuses the whole placement. x and y may be negative, width and
// height must be at least 1, and a missing "fullscreen" means false.
std::optional<qe::WindowPlacement> readWindow(const nlohmann::json& w) {
    if (!w.is_object()) return std::nullopt;
    const auto x = whole(w, "x"), y = whole(w, "y"), width = whole(w, "width"), height = whole(w, "height");
    if (!x || !y || !width || !height || *width < 1 || *height < 1) return std::nullopt;
    if (w.contains("fullscreen") && !w["fullscreen"].is_boolean()) return std::nullopt;
    return qe::WindowPlacement{*x, *y, *width, *height, w.value("fullscreen", false)};
}

}  // namespace

Preferences fromJson(const nlohmann::json& j, std::string& problems) {
    Preferences p;
    problems.clear();
    if (!j.is_object()) {
        problems = "not a JSON object";
        return p;
    }
    for (const auto& [key, value] : j.items())
        if (std::find(std::begin(kKnown), std::end(kKnown), key) == std::end(kKnown)) p.unknown[key] = value;
    // null is what toJson writes when there is no placement, so it is no problem here.
    if (j.contains("window") && !j["window"].is_null()) {
        p.window = readWindow(j["window"]);
        if (!p.window) note(problems, "\"window\" is not a place and size (whole x, y, width, height, fullscreen)");
    }
    readLevel(j, "masterVolume", p.masterVolume, problems);
    readLevel(j, "musicVolume", p.musicVolume, problems);
    readLevel(j, "effectsVolume", p.effectsVolume, problems);
    readSwitch(j, "reducedMotion", p.reducedMotion, problems);
    readSwitch(j, "quickSpin", p.quickSpin, problems);
    readSwitch(j, "skipShows", p.skipShows, problems);
    if (j.contains("reminderMinutes")) {
        const auto& v = j["reminderMinutes"];
        // The type test must come first, because get would throw on a string. 45 is an integer but
        // no choice, so it is noted and the default of 60 stays.
        const bool known = v.is_number_integer() && std::find(std::begin(kReminderChoices), std::end(kReminderChoices),
                                                              v.get<long long>()) != std::end(kReminderChoices);
        if (known) p.reminderMinutes = v.get<int>();
        else note(problems, "\"reminderMinutes\" is not 0, 30, 60 or 120");
    }
    return p;
}

nlohmann::json toJson(const Preferences& p) {
    // Starting from the unknown fields lets the known ones, written afterwards, win if a name
    // occurs in both.
    nlohmann::json j = p.unknown.is_object() ? p.unknown : nlohmann::json::object();
    if (p.window)
        j["window"] = {{"x", p.window->x},
                       {"y", p.window->y},
                       {"width", p.window->width},
                       {"height", p.window->height},
                       {"fullscreen", p.window->fullscreen}};
    else j["window"] = nullptr;
    // Levels are kept to three places so the file reads as the panel shows them.
    auto level = [](float v) { return std::round(static_cast<double>(v) * 1000) / 1000; };
    // The float 0.7 is about 0.69999999 as a double; times 1000 it rounds to 700 and is written as
    // 0.7.
    j["masterVolume"] = level(p.masterVolume);
    j["musicVolume"] = level(p.musicVolume);
    j["effectsVolume"] = level(p.effectsVolume);
    j["reducedMotion"] = p.reducedMotion;
    j["reminderMinutes"] = p.reminderMinutes;
    j["quickSpin"] = p.quickSpin;
    j["skipShows"] = p.skipShows;
    return j;
}

Preferences loadPreferences(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Only a file that exists but can't be opened is worth a warning; a missing one is normal.
    if (!in) {
        std::error_code ec;
        if (std::filesystem::exists(file, ec))
            qe::log::warn(file.string() + ": preferences can't be read; the defaults are used");
        return {};  // the first run: nothing chosen yet
    }
    std::stringstream text;
    text << in.rdbuf();
    const nlohmann::json j = codec::parseJson(text.str());
    // A discarded value is how the JSON library marks text that failed to parse without throwing.
    if (j.is_discarded() || !j.is_object()) {
        qe::log::warn(file.string() + ": preferences are not a JSON object; the defaults are used");
        return {};
    }
    std::string problems;
    Preferences p = fromJson(j, problems);
    if (!problems.empty()) qe::log::warn(file.string() + ": " + problems + "; the defaults are used for them");
    return p;
}

bool savePreferences(const std::filesystem::path& file, const Preferences& preferences) {
    std::error_code ec;
    // An error here is left to the write below, which fails if the folder is missing and decides
    // the result.
    std::filesystem::create_directories(file.parent_path(), ec);
    return records::writeFileAtomic(file, toJson(preferences).dump(2) + "\n");
}

}  // namespace game::preferences
