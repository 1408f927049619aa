/*
 * Works out the bet's coins from the spin state's current level.
 */
#include "game/slot/machine_state.h"

#include "game/slot_rules/bet_ladder.h"

namespace game::slot {

double MachineState::currentBet() const { return slot_rules::betForLevel(betLevel()); }

}  // namespace game::slot
