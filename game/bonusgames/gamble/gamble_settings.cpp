/*
 * Reads the pause and the card back of the current machine from loosely typed JSON. Each value is
 * checked for type and range, and an unusable one is replaced after a log line, so the caller gets
 * a filled GambleSettings.
 */
#include "game/bonusgames/gamble/gamble_settings.h"

#include <cmath>
#include <optional>
#include <filesystem>

#include "engine/core/log.h"
#include "game/core/context/context.h"

namespace game::gamble {
namespace {

// A number, or decimal text; nullopt otherwise.
std::optional<double> number(const nlohmann::json& v) {
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        // std::stod throws when the text starts with no number or the number is out of range; both
        // end as nullopt.
        try {
            std::size_t used = 0;
            const double d = std::stod(s, &used);
            // std::stod stops at the first character it can't use: "500ms" uses 3 of 5 characters
            // and is refused.
            if (used == s.size()) return d;
        } catch (...) {
        }
    }
    return std::nullopt;
}

// A folder inside the temporary folder: relative, without "..".
bool isSafeFolder(const std::string& path) {
    const std::filesystem::path p(path);
    // Where a backslash is no separator, the loop below would miss a ".." next to one.
    if (p.is_absolute() || path.find('\\') != std::string::npos) return false;
    // Compares whole path parts, so "a/../b" is refused and "a..b" passes. An empty path has no
    // parts and passes too.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

}  // namespace

GambleSettings readGambleSettings(const Globals& globals, const std::filesystem::path& temporary) {
    GambleSettings s;
    const nlohmann::json& slot = globals.slot_array;
    // Each key is tested before use, because operator[] on a const json must not be given a
    // missing key.
    const std::string city = slot.is_object() && slot.contains("city") && slot["city"].is_string()
                                 ? slot["city"].get<std::string>()
                                 : std::string("?");
    const nlohmann::json* delay = nullptr;
    if (slot.is_object() && slot.contains("machineOptions") && slot["machineOptions"].is_object() &&
        slot["machineOptions"].contains("gambleDelayBetweenPlays"))
        delay = &slot["machineOptions"]["gambleDelayBetweenPlays"];
    const std::optional<double> ms = delay ? number(*delay) : std::nullopt;
    if (ms && std::isfinite(*ms) && *ms >= 0 && *ms <= 60000) {
        s.delayBetweenPlaysMs = *ms;
    } else {
        qe::log::warn("gamble: machine \"" + city +
                      "\": machineOptions.gambleDelayBetweenPlays is missing or not a number of 0 to 60000 ms; "
                      "using 1000");
    }

    std::string folder;
    if (slot.is_object() && slot.contains("slot_path") && slot["slot_path"].is_string())
        folder = slot["slot_path"].get<std::string>();
    if (!isSafeFolder(folder)) {
        qe::log::warn("gamble: machine \"" + city + "\": slot_path \"" + folder +
                      "\" is not a folder inside the temporary folder; the card back is missing");
        folder = "missing-slot-package/";
    }
    // Only joins and tidies text without looking at the disk, so a missing picture goes unnoticed
    // here.
    s.cardBack = ((temporary.empty() ? std::filesystem::path(".") : temporary) / folder / "gamble_button.png")
                     .lexically_normal()
                     .string();
    return s;
}

std::string gambleAsset(const std::string& name) { return "gambleAssets/oneOutOfFour/" + name; }

}  // namespace game::gamble
