/*
 * Fills the context's registry with one `show` function per bonus type, so that a game can be
 * looked up by the type string a machine names; adding a type a second time replaces its earlier
 * entry.
 */
#include "game/bonusgames/bonus_games.h"

#include "game/bonusgames/highlow/highlow.h"
#include "game/bonusgames/lasvegas/lasvegas.h"
#include "game/bonusgames/pariswheel/pariswheel.h"
#include "game/bonusgames/pickone/pickone.h"
#include "game/bonusgames/valuexmultiplier/valuexmultiplier.h"
#include "game/core/context/context.h"

namespace game::bonusgames {

Registry& registry(Context& context) { return context.moduleState<Registry>(); }

void registerBonusGames(Context& context) {
    Registry& r = registry(context);
    r.add("highlow", highlow::show);
    r.add("pariswheel", pariswheel::show);
    r.add("pickone", pickone::show);
    r.add("valuexmultiplier", valuexmultiplier::show);
    r.add("lasvegas", lasvegas::show);
}

}  // namespace game::bonusgames
