/*
 * Checks which city cards open, which art they start with, what the alerts say and where a city's
 * package is fetched from. The functions are called directly with a level entry and, where it
 * matters, the player's level as a plain number, so no scene or saved game is needed.
 */
#include "game/lobby/rules/lobby_rules.h"

#include <gtest/gtest.h>

#include "game/core/loading/package_queue.h"

namespace game::lobby {
namespace {

appinfo::LevelEntry city(const std::string& name, int required, bool activated = true) {
    appinfo::LevelEntry e;
    e.city = name;
    e.slot_path = "worlds/W/slots/" + name + "/";
    e.levelInfo.required = required;
    e.activated = activated;
    return e;
}

TEST(LobbyRules, CardsOpenWhenReachedAndActivated) {
    // Reaching the required level is enough, 1 against 1, and 0 or a negative level asks for
    // nothing.
    EXPECT_TRUE(cardOpens(city("Paris", 1), 1));
    EXPECT_TRUE(cardOpens(city("Paris", 0), 1));
    EXPECT_TRUE(cardOpens(city("Paris", -4), 1));
    EXPECT_FALSE(cardOpens(city("Rome", 5), 4));
    EXPECT_FALSE(cardOpens(city("Rome", 1, false), 50)) << "not activated answers as locked at any level";
    // The art: locked on the first lobby and while the level isn't reached; activated is no part.
    EXPECT_TRUE(cardStartsLocked(city("Paris", 1), 9, true));
    // Same city and level as the line above, so the last argument alone made that card locked.
    EXPECT_FALSE(cardStartsLocked(city("Paris", 1), 9, false));
    EXPECT_FALSE(cardStartsLocked(city("Rome", 1, false), 9, false));
    EXPECT_TRUE(cardStartsLocked(city("Rome", 10), 9, false));
}

TEST(LobbyRules, AlertTexts) {
    EXPECT_EQ(lockedCityAlert(city("Rome", 7)),
              (AlertText{"Level 7 required", "Unlock the city of Rome at Level 7.", {"Ok"}}));
    EXPECT_EQ(comingSoonAlert(), (AlertText{"", "Coming soon. Stay tuned!", {"Ok"}}));
    // The high roller checks `activated` before the level.
    appinfo::LevelEntry vegas = city("Las Vegas", 12, false);
    // Level 80 is far past the required 12, so this refusal can only come from the flag.
    EXPECT_EQ(highRollerRefusal(vegas, 80)->title, "Not available yet");
    EXPECT_EQ(highRollerRefusal(vegas, 80)->message, "Las Vegas Highrollers will be available shortly, stay tuned!");
    vegas.activated = true;
    EXPECT_EQ(highRollerRefusal(vegas, 11),
              (AlertText{"Level 12 required", "Unlock the Great Las Vegas Highrollers slots at Level 12.", {"Ok"}}));
    // An empty result lets the player in, already at exactly level 12.
    EXPECT_FALSE(highRollerRefusal(vegas, 12));
}

TEST(LobbyRules, PackageAddressesEscapeTheCityName) {
    appinfo::LevelEntry vegas = city("Las Vegas", 12);
    // This path has another shape than the helper's, yet both cities get the same form of address.
    vegas.slot_path = "worlds/Las Vegas/";
    EXPECT_EQ(loading::machinePackage(vegas, "http://s.test").url, "http://s.test/slots/slots/Las%20Vegas.zip");
    EXPECT_EQ(loading::machinePackage(city("Paris", 1), "http://s.test").url, "http://s.test/slots/slots/Paris.zip");
}

}  // namespace
}  // namespace game::lobby
