#pragma once
// The bet ladder `bets` (22 steps, numbered from 1) and the pure rules of a machine's bet level:
// its allowed range, the wrap-round of the bet buttons and the automatic drop when the coins
// no longer cover the current bet.
#include <array>
#include <optional>

namespace game::slot_rules {

inline constexpr int kBetLevels = 22;
inline constexpr std::array<double, kBetLevels> kBets = {
    10,    20,    50,    100,   250,   500,   750,   1000,  2500,  5000,  7500,
    10000, 15000, 20000, 25000, 30000, 35000, 40000, 50000, 70000, 85000, 100000};

// Coins one spin costs at a bet level (1..22); levels outside the ladder are clamped to it.
[[nodiscard]] double betForLevel(int level);

struct BetRange {
    int min_betLevel = 1;
    int max_betLevel = kBetLevels;  // resolved ("none" -> 22)
};

// Highest level the bet buttons reach: the smaller of the machine's top and the player's
// `maxBetLevel`; on the high-roller machine the machine's top alone. Never below the
// machine's lowest level, so the range is never empty.
[[nodiscard]] int betCap(const BetRange& range, int playerMaxBetLevel, bool highRoller);

// The bet buttons: one step up or down, wrapping round between min_betLevel and the cap.
[[nodiscard]] int increaseBetLevel(int level, const BetRange& range, int cap);
[[nodiscard]] int decreaseBetLevel(int level, const BetRange& range, int cap);

// Before a paid spin: the current level when the coins cover it; otherwise the highest level
// from the top of the range down to min_betLevel that the coins cover; nullopt when none is
// affordable (the out-of-coins window opens and nothing is spent).
[[nodiscard]] std::optional<int> affordableBetLevel(double coins, int level, const BetRange& range,
                                                    int playerMaxBetLevel);

}  // namespace game::slot_rules
