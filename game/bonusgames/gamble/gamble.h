#pragma once
// `gamble`: the game in which the player risks the win of the last spin for double or triple.
#include <string>

#include "engine/display/group.h"

namespace game {
class Context;
}

namespace game::gamble {

// Opens the gamble of `gambleKind` ("oneOutOfFour": pick a card out of four or three; "cards":
// guess a face-down card) in `mode` ("double" or "triple") with `amount` at stake, and returns
// its overlay, already on top of the stage (the caller fades it in). Its end comes as
// "finishedGambleGlobal" {winAmount, oldWinAmount, won}. nullptr for "highLow" (no game exists)
// and for anything else, and for a stake below 1.
qe::Group* makeDouble(Context& context, const std::string& gambleKind, const std::string& mode, double amount);

}  // namespace game::gamble
