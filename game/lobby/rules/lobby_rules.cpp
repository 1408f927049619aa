/*
 * Compares a city's required level and activated flag with the player's level, and words the
 * lobby's alerts, each function depending on nothing but its arguments.
 */
#include "game/lobby/rules/lobby_rules.h"

namespace game::lobby {

bool cardOpens(const appinfo::LevelEntry& city, int level) {
    return city.activated && city.levelInfo.required <= level;
}

// Apart from the first lobby this is the exact opposite of the level test in cardOpens: with 5
// required, level 4 starts locked and level 5 doesn't.
bool cardStartsLocked(const appinfo::LevelEntry& city, int level, bool firstLobby) {
    return firstLobby || city.levelInfo.required > level;
}

AlertText lockedCityAlert(const appinfo::LevelEntry& city) {
    const std::string required = std::to_string(city.levelInfo.required);
    return {"Level " + required + " required", "Unlock the city of " + city.city + " at Level " + required + ".",
            {"Ok"}};
}

AlertText comingSoonAlert() { return {"", "Coming soon. Stay tuned!", {"Ok"}}; }

std::optional<AlertText> highRollerRefusal(const appinfo::LevelEntry& lasVegas, int level) {
    if (!lasVegas.activated)
        return AlertText{"Not available yet", "Las Vegas Highrollers will be available shortly, stay tuned!", {"Ok"}};
    if (level < lasVegas.levelInfo.required) {
        const std::string required = std::to_string(lasVegas.levelInfo.required);
        return AlertText{"Level " + required + " required",
                         "Unlock the Great Las Vegas Highrollers slots at Level " + required + ".", {"Ok"}};
    }
    return std::nullopt;
}

}  // namespace game::lobby
