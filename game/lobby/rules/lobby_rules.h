#pragma once
// The lobby's pure rules: which cards answer as open, the alerts of locked cities and the
// high-roller checks. (The social level pay is the level-up window's: level_up_rules.h.)
#include <optional>
#include <string>
#include <vector>

#include "game/core/appinfo/app_info.h"

namespace game::lobby {

// A card answers as an open city when its level is reached and the city is activated.
[[nodiscard]] bool cardOpens(const appinfo::LevelEntry& city, int level);
// The card's art starts locked on the first lobby of a run and while its level isn't reached;
// `activated` plays no part in the art.
[[nodiscard]] bool cardStartsLocked(const appinfo::LevelEntry& city, int level, bool firstLobby);

struct AlertText {
    std::string title;
    std::string message;
    std::vector<std::string> buttons;
    bool operator==(const AlertText&) const = default;
};

[[nodiscard]] AlertText lockedCityAlert(const appinfo::LevelEntry& city);
// The answer of the next-world sign on the last world.
[[nodiscard]] AlertText comingSoonAlert();

// The high-roller button: `activated` first (at any level), then the level. Nothing: it opens.
[[nodiscard]] std::optional<AlertText> highRollerRefusal(const appinfo::LevelEntry& lasVegas, int level);

}  // namespace game::lobby
