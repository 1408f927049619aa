#pragma once
// `options`: the bet ladder `bets`, the sparse level table `levels`, and the ruby thresholds
// that `nextLevel.update` computes from the server's `rubies_required` list.
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace game {
struct NextLevel;
}

namespace game::options {

// Coins one spin costs at bet steps 1..22 (index 0 is step 1).
inline constexpr std::array<double, 22> bets = {
    10, 20, 50, 100, 250, 500, 750, 1000, 2500, 5000, 7500,
    10000, 15000, 20000, 25000, 30000, 35000, 40000, 50000, 70000, 85000, 100000};
inline constexpr int betSteps = static_cast<int>(bets.size());

// Coins of bet step `step` (1..22); steps outside the ladder are clamped to it.
[[nodiscard]] double betAt(int step);

// What changes when the player reaches a level. Level 1 holds the starting values; every other
// listed level changes exactly one field.
struct LevelEntry {
    std::optional<int> maxBetLevel;
    std::optional<double> rubysWorth;
    std::optional<double> bonusReceiveAmount;
    bool las_vegas = false;  // the level at which "Las Vegas" is announced as unlocked

    // Name of the improving field ("maxBetLevel", "rubysWorth", "bonusReceiveAmount",
    // "las_vegas"); "" for level 1's combined entry is never asked for.
    [[nodiscard]] std::string advance() const;
};

[[nodiscard]] const std::map<int, LevelEntry>& levels();

// The entry for `level`, or nothing for an unlisted level.
[[nodiscard]] const LevelEntry* levelEntry(int level);

// Name of the field the level improves, "" when the level table has no entry for it.
[[nodiscard]] std::string advanceOf(int level);

// Requirement list values at or above this mark are "extrapolate me".
inline constexpr double unreachableMark = 1e51;

// The threshold function with `rubies_required` fixed inside it: update(L) is the total
// rubies needed to complete level L (0 for L <= 0). An empty list counts every level with
// 10 x the level whose threshold is computed.
[[nodiscard]] std::function<double(int)> makeUpdate(std::vector<double> rubiesRequired);

// Attaches `update` to `next` and sets nextRubies = update(level), prevRubies = update(level-1).
void buildNextLevel(NextLevel& next, std::vector<double> rubiesRequired, int level);

}  // namespace game::options
