#pragma once
// Estimates what share of the stakes a machine definition pays back. A seeded Monte-Carlo of
// paid spins: symbols are drawn as the reels draw them (bucket odds, the spacing of scatter,
// bonus and ruby symbols, tall pictures), every payline is evaluated with the wild replacement of
// the game, the wild features are played out spin by spin, and the bonus games and the scatter
// pick add their expected prize. Bonus-game prizes that depend on the bet level are taken at the
// machine's lowest bet level. Pure: the same definition and seed give the same figures.
#include <cstdint>

#include <nlohmann/json.hpp>

namespace content::data {

struct ReturnEstimate {
    double lines = 0;      // line wins of paid spins, per coin staked
    double features = 0;   // everything won inside features and bonus games, per coin staked
    double total = 0;      // lines + features
    double bonusRate = 0;  // share of paid spins that start the bonus
    double scatterRate = 0;
};

[[nodiscard]] ReturnEstimate estimateReturn(const nlohmann::json& levelEntry, std::uint64_t seed,
                                            int spins = 200000);

// Expected prize of one bonus game, in bets, for the definition's bonus type, `hitsAmount`
// bonus symbols and a bet level (0 for the wild features, which are played out on the reels).
[[nodiscard]] double bonusGameValue(const nlohmann::json& levelEntry, int hitsAmount, int betLevel);

// Expected sum of the scatter pick game, in bets, started with `scatters` scatter symbols.
[[nodiscard]] double scatterPickValue(int scatters);

// The bet ladder: coins per spin at bet levels 1 to 22.
[[nodiscard]] double betAtLevel(int level);

}  // namespace content::data
