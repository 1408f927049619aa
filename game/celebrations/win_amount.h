#pragma once
// The amount of a big or epic win, counted up in large gold digits with a thick dark outline on
// a banner at the foot of the show's badge.
#include <string>

#include "engine/display/group.h"
#include "game/celebrations/celebration.h"

namespace game::specWin {

inline constexpr float kAmountSize = 40;  // points
inline constexpr double kAmountCountMs = 1800;  // from 0 to the amount
inline constexpr double kAmountStepMs = 33;  // one new figure per step

// The amount shown under the badge: the request's win, or the game's win amount without one.
[[nodiscard]] double badgeAmount(const CelebrationRequest& request);

// The figure shown `elapsedMs` into the count to `amount`: whole coins rising with an easing
// that slows towards the end, the exact amount from kAmountCountMs on.
[[nodiscard]] std::string countedAmountText(double amount, double elapsedMs);

// Starts the count in `parent`, centred at (x, y); the group holds the banner and the digits and
// goes with the celebration (timers are the tracked ones). Nothing is made for an amount that isn't above 0.
qe::Group* countWinAmount(const CelebrationPtr& celebration, qe::Group& parent, double amount, float x, float y);

}  // namespace game::specWin
