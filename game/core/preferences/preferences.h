#pragma once
// The player's own choices that outlive a run, kept in "preferences.json" in the documents
// folder: where the window was and how big, whether it was full screen, the sound levels,
// reduced motion, quick spin, skippable shows and the play-time reminder. Unlike the build settings they are changed in the game (the settings
// panel, the window itself) and written back atomically; fields this version doesn't know are kept.
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/app/app_options.h"

namespace game::preferences {

inline constexpr const char* fileName = "preferences.json";
// The play-time reminder's choices in minutes of play; 0 is off.
inline constexpr int kReminderChoices[] = {0, 30, 60, 120};

struct Preferences {
    std::optional<qe::WindowPlacement> window;  // nothing: the window opens at its default place
    float masterVolume = 1;  // 0..1, every sound
    float musicVolume = 1;  // 0..1, background themes and music loops
    float effectsVolume = 1;  // 0..1, everything else
    // No screen shakes and flashes, and a tenth of the particles of a shower.
    bool reducedMotion = false;
    // The reels run three times as fast (same symbols, a third of the waits).
    bool quickSpin = false;
    // A click or Space ends a big-win, epic-win or five-in-a-row show at once.
    bool skipShows = false;
    int reminderMinutes = 60;  // one of kReminderChoices
    nlohmann::json unknown = nlohmann::json::object();  // fields of a later version, kept on rewrite

    bool operator==(const Preferences&) const = default;
};

// The preferences in `json` over the defaults. Fields of the wrong type or out of range keep
// their defaults; `problems` then names them (empty when everything was read).
[[nodiscard]] Preferences fromJson(const nlohmann::json& json, std::string& problems);
[[nodiscard]] nlohmann::json toJson(const Preferences& preferences);

// Reads the file; without one (the first run) the defaults. A file that is not JSON, or fields
// that don't read, give one warning naming the file (and the fields) and the defaults for them.
[[nodiscard]] Preferences loadPreferences(const std::filesystem::path& file);
// Replaces the file atomically; false (logged) when it couldn't be written.
bool savePreferences(const std::filesystem::path& file, const Preferences& preferences);

}  // namespace game::preferences
