/*
 * Works out the amounts offered for a player's coins and tests each spin against the plan. Nothing
 * is stored here: afterSpin() only reads the Session, so its caller has to count `remaining` down.
 */
#include "game/slot/autoplay/autoplay_rules.h"

#include <algorithm>
#include <cmath>

namespace game::slot::autoplay {
namespace {

// Rounded down to two significant figures (at least 1).
double roundAmount(double v) {
    // Written as a negation so that NaN gives 0 too.
    if (!(v >= 1)) return 0;
    // For 4567 the scale is 100, and 45 * 100 gives 4500.
    const double scale = std::pow(10.0, std::floor(std::log10(v)) - 1);
    return std::max(1.0, std::floor(v / scale) * scale);
}

std::vector<double> choicesOf(double coins, std::initializer_list<double> fractions) {
    std::vector<double> out = {0};
    for (double f : fractions) {
        const double v = roundAmount(coins * f);
        // This catches only neighbouring repeats; the sort and unique below remove the rest. With
        // 1 coin every floor rounds to 0 and just {0} is left.
        if (v > 0 && v != out.back()) out.push_back(v);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace

const char* reasonName(StopReason reason) {
    switch (reason) {
        case StopReason::None:
            return "none";
        case StopReason::Count:
            return "count";
        case StopReason::Feature:
            return "feature";
        case StopReason::BigWin:
            return "win";
        case StopReason::CoinFloor:
            return "floor";
        case StopReason::CoinGain:
            return "gain";
        case StopReason::Stake:
            return "stake";
        case StopReason::Player:
            return "player";
    }
    return "none";
}

StopReason afterSpin(const Session& s, const SpinOutcome& spin) {
    const Plan& p = s.plan;
    if (spin.featureWon && p.stopOnFeature) return StopReason::Feature;
    // Without the bet test, a spin with no stake would reach any multiple. At 10x, a bet of 20
    // stops from a win of 200.
    if (p.stopOnWinTimesBet > 0 && spin.bet > 0 && spin.win >= p.stopOnWinTimesBet * spin.bet)
        return StopReason::BigWin;
    // Coins equal to the floor play on, while reaching the gain exactly stops.
    if (p.coinFloor > 0 && spin.coinsAfter < p.coinFloor) return StopReason::CoinFloor;
    if (p.coinGain > 0 && spin.coinsAfter >= s.startCoins + p.coinGain) return StopReason::CoinGain;
    if (s.counted() && s.remaining <= 0) return StopReason::Count;
    return StopReason::None;
}

StopReason beforeSpin(double coins, double stake, bool freeSpin) {
    return !freeSpin && coins < stake ? StopReason::Stake : StopReason::None;
}

std::vector<double> floorChoices(double coins) { return choicesOf(coins, {0.9, 0.75, 0.5, 0.25, 0.1}); }
// Counting at least 100 coins keeps real choices for a poor player: 10, 25, 50, 100 and 200.
std::vector<double> gainChoices(double coins) { return choicesOf(std::max(coins, 100.0), {0.1, 0.25, 0.5, 1, 2}); }

}  // namespace game::slot::autoplay
