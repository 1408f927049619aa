#pragma once
// The words of a round in the history panel.
#include <cstdint>
#include <string>

#include "game/core/history/round_history.h"

namespace game::slot::history_panel {

// "Dec 25  06:03:12" in the computer's time zone.
[[nodiscard]] std::string timeText(std::int64_t seconds);
// "BET 20" or, for a spin of a feature, "FREE SPIN".
[[nodiscard]] std::string betText(const history::Round& round);
// "Line 3: 4 x CHERRY pays 20   Line 7: 3 x BELL pays 5" (beyond two: "   +2 more, 45 in all"),
// or "No line win".
[[nodiscard]] std::string lineWinsText(const history::Round& round);
// "Bonus won (3 symbols), paid 150", "Scatter won (4 symbols)" while it runs, or "".
[[nodiscard]] std::string featureText(const history::Round& round);
// "Coins 1,000 > 1,170".
[[nodiscard]] std::string coinsText(const history::Round& round);
// The coins the round left against those it found: "+170", "-20", "0".
[[nodiscard]] std::string netText(const history::Round& round);

}  // namespace game::slot::history_panel
