#pragma once
// The win shows: "bigWin", "epicWin" (its picture lands with a burst of glass, the win counting
// up under it, a dollar shower and a shaking machine) and "fiveInARow" (its picture slides
// through with a dollar shower).
#include <random>
#include <string>

#include "game/celebrations/celebration.h"

namespace game::specWin {

// An epic win this far above its threshold or more shouts "voice_thisIsCrazy".
inline constexpr double kCrazyWinSize = 250;

// The voice of a big or epic win, drawn with equal chances from the show's voices.
[[nodiscard]] std::string chooseWinVoice(const std::string& kind, double winSize, std::mt19937_64& rng);

void showBigWin(const CelebrationPtr& celebration);
void showEpicWin(const CelebrationPtr& celebration);
void showFiveInARow(const CelebrationPtr& celebration);

}  // namespace game::specWin
