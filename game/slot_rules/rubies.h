#pragma once
// Rubies and levelling without a screen: what a spin and a ruby symbol earn, how a flight shows
// its rubies, the level bar's share, and `checkLevelUp`, which raises the level once per call
// so that the bar can refill between two levels reached with one credit.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace game::slot_rules {

// Every spin that starts (paid or free) earns 2 x the bet level.
[[nodiscard]] int spinRubies(int betLevel);
// A ruby symbol in the window earns rubysWorth x the bet level (also the worth it shows).
[[nodiscard]] double rubySymbolRubies(double rubysWorth, int betLevel);
// Pictures a flight of `amount` rubies shows: floor(sqrt(2 x amount)), at least 1 for any
// positive amount so that every credit has a first ruby to arrive.
[[nodiscard]] int rubyFlightPictures(double amount);
// The range [low, high] of the per-ruby start step d (ruby i starts after i x d ms).
[[nodiscard]] std::pair<int, int> rubyStartStepMs(int pictures);

// The level bar's horizontal scale: (rubys - prev + 1) / (next - prev + 1), kept between
// 0.0001 and 1.
inline constexpr double kLevelBarMinScale = 0.0001;
[[nodiscard]] double levelBarFraction(double rubys, double prevRubies, double nextRubies);

// One value a level sets, in the level table's order. `value` is empty for "las_vegas", which
// is only named.
struct LevelReward {
    std::string key;  // "maxBetLevel", "rubysWorth", "bonusReceiveAmount", "las_vegas"
    std::optional<double> value;
};

struct LevelProgress {
    int level = 1;
    double rubys = 0;
    double prevRubies = 0;  // total at which the current level began
    double nextRubies = 0;  // total that completes it
};

struct LevelUp {
    int level = 0;                     // the new level
    std::vector<LevelReward> rewards;  // to apply in this order ("las_vegas" only named)
    std::string advance;               // the last reward's key, or "" for a level without one
};

// When the rubies have reached nextRubies: the level rises by one, prevRubies takes nextRubies
// and nextRubies becomes update(level). Otherwise nothing. `update` is nextLevel's threshold
// function, `rewardsOf` the level table's entry of a level (empty when it has none).
[[nodiscard]] std::optional<LevelUp> checkLevelUp(LevelProgress& progress, const std::function<double(int)>& update,
                                                  const std::function<std::vector<LevelReward>(int)>& rewardsOf);

// Every level one credit reaches, one checkLevelUp after the other.
[[nodiscard]] std::vector<LevelUp> levelUpsFrom(LevelProgress& progress, const std::function<double(int)>& update,
                                                const std::function<std::vector<LevelReward>(int)>& rewardsOf);

}  // namespace game::slot_rules
