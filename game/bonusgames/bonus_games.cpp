#include "game/bonusgames/bonus_games.h"

#include "game/core/context/context.h"

namespace game::bonusgames {

Registry& registry(Context& context) { return context.moduleState<Registry>(); }

void registerBonusGames(Context&) {
    // Each bonus game adds its `show` here as it is built, e.g.
    //   registry(context).add("highlow", highlow::show);
}

}  // namespace game::bonusgames
