#pragma once
// Skippable win shows: with the player's "skip win shows" setting a click anywhere on a running
// big-win, epic-win or five-in-a-row show (or Space, which the slot's controls hand over) ends
// it at once, as its own end would, and the request's onSkipped shows the win counted up.
// Nothing else is skippable: the scatter opening, the bonus intro and the level-up window lead
// to what the player must choose. A skip never pays: the win was paid before the show began.
#include <string>

#include "game/celebrations/celebration.h"

namespace game {
class Context;
}

namespace game::specWin {

// Whether a show of this kind may be skipped (when the setting allows it).
[[nodiscard]] bool isSkippable(const std::string& kind);

// A new show: when it is skippable and the setting is on, it is the one a skip ends, and a
// click on it skips it.
void offerSkip(const CelebrationPtr& celebration);

// Ends the running skippable show now; false when none is running or the setting is off.
bool skipWinShow(Context& context);

}  // namespace game::specWin
