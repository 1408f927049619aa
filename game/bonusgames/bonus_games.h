#pragma once
// The seam the bonus games plug into. A machine whose bonus `type` names a game
// ("valuexmultiplier", "pickone", "lasvegas", "highlow", "pariswheel") opens it from the bonus
// intro through the game's `show`(`gModes`, `betLevel`, `hitsAmount`); the game reports its
// end once with the event "<type>_finished" {`win`}. A game registers its `show` under its type
// in the context's registry (registerBonusGames does it for every game built).
#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/display/group.h"
#include "game/slot_rules/bonus_table.h"

namespace game {
class Context;
}

namespace game::bonusgames {

// The feature state handed to the games: `bonus` is the machine's bonusTable, typed.
struct GModes {
    const slot_rules::BonusTable* bonus = nullptr;
    nlohmann::json scatter = nlohmann::json::object();
};

// Builds the game inside `parent` (covered by its own touch blocker until "bonus_began") and
// returns its group. It dispatches "<type>_finished" {`win`} exactly once when it is over.
using Show = std::function<qe::Group*(Context& context, qe::Group& parent, const GModes& gModes, int betLevel,
                                      int hitsAmount)>;

class Registry {
public:
    void add(const std::string& type, Show show) { games_[type] = std::move(show); }
    // The game's `show`, or nullptr when no game of that type is built.
    [[nodiscard]] const Show* find(const std::string& type) const {
        const auto it = games_.find(type);
        return it == games_.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, Show> games_;
};

// The context's registry.
[[nodiscard]] Registry& registry(Context& context);

// Registers every bonus game that is built (the program calls it once at start-up).
void registerBonusGames(Context& context);

// The event a game dispatches at its end: type + "_finished".
[[nodiscard]] inline std::string finishedEvent(const std::string& type) { return type + "_finished"; }

}  // namespace game::bonusgames
