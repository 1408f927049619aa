#pragma once
// The shows of a won feature: "scatter" (its picture lands with a shaking machine, then the
// scatter music starts and the slot scene runs the pick game) and "bonus", the bonus intro:
// rain and a title over the darkened machine, "Tap to start" (or the immediate opening during
// bonus play), the bonus music, "bonus_began", and for a bonus game its whole hand-over:
// the game's window, its "<type>_finished" {win}, the feature-finished window and the return to
// regular play through "setMode".
#include "game/celebrations/celebration.h"

namespace game::specWin {

void showScatter(const CelebrationPtr& celebration);
void showBonusIntro(const CelebrationPtr& celebration);

// Timings of the bonus intro, from the start of the show.
inline constexpr double kIntroFadeAtMs = 1700;
inline constexpr double kIntroTitleAtMs = 4100;
inline constexpr double kIntroTapAfterTitleMs = 3500;  // after the title has landed (1000 ms)
inline constexpr double kRainEveryMs = 3;

}  // namespace game::specWin
