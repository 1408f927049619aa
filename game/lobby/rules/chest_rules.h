#pragma once
// The free bonus chest's pure rules: what the bar shows at a countdown tick, how a countdown
// reads, and how a "getBonusChestTime" answer is read.
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace game::lobby {

// `bonus` of the player record: "Collect" or the server time (s) from which the next chest opens.
using BonusField = std::variant<std::string, double>;

struct ChestValue {
    bool collect = false;   // the chest may be collected now
    double remaining = 0;   // seconds left (when not collectable)
};

// The value for tick `tick` (0 at the start of a countdown) against the reference server time
// `serverTime`: "Collect" when `bonus` is "Collect" (or any text: a broken field is a waiting
// chest), else r = bonus - serverTime - tick, collectable once r < 0.
[[nodiscard]] ChestValue chestValue(const BonusField& bonus, double serverTime, int tick);

// h:m:s of whole seconds, each part at least two digits (hours may have more): 18249 -> "05:04:09".
// Negative or non-finite values read "00:00:00".
[[nodiscard]] std::string formatCountdown(double seconds);

// The server's time from an answer body: a finite, non-negative decimal number (surrounding
// blanks allowed). Anything else is nothing.
[[nodiscard]] std::optional<double> parseServerTime(std::string_view body);

}  // namespace game::lobby
