/*
 * Keeps one process-wide Globals; a reset assigns in place, so references stay valid.
 */
#include "game/core/globals.h"

namespace game {

namespace {
Globals g_globals;
}

Globals& globals() { return g_globals; }
void resetGlobals() { g_globals = Globals{}; }

}  // namespace game
