#pragma once
// The level-up window ("levelUp"): the reward of the new level, the social level pay, the two
// crossing stars and the pulse, and the buttons share, continue and, when the level opens a
// city, next slot (which fetches the city's package first when it is missing).
#include "game/celebrations/celebration.h"

namespace game::specWin {

void showLevelUp(const CelebrationPtr& celebration);

}  // namespace game::specWin
