/*
 * Works out ruby earnings and their display, and moves a player's progress through the levels. The
 * state lives in the caller's LevelProgress, while thresholds and rewards come from two callbacks
 * that are asked with the level number already raised.
 */
#include "game/slot_rules/rubies.h"

#include <algorithm>
#include <cmath>

namespace game::slot_rules {

namespace {
// Far more levels than any table has: a threshold function that never grows can't loop forever.
constexpr int kMaxLevelsPerCredit = 10000;
}  // namespace

int spinRubies(int betLevel) { return 2 * betLevel; }

double rubySymbolRubies(double rubysWorth, int betLevel) { return rubysWorth * betLevel; }

int rubyFlightPictures(double amount) {
    // Written as a negation so that NaN also gives no pictures.
    if (!(amount > 0)) return 0;
    // 50 rubies give floor(sqrt(100)) = 10 pictures, for which rubyStartStepMs returns {3, 7}.
    return std::max(1, static_cast<int>(std::floor(std::sqrt(2 * amount))));
}

std::pair<int, int> rubyStartStepMs(int pictures) {
    if (pictures < 4) return {30, 60};
    if (pictures < 10) return {8, 14};
    if (pictures < 20) return {3, 7};
    return {1, 3};
}

double levelBarFraction(double rubys, double prevRubies, double nextRubies) {
    const double span = nextRubies - prevRubies + 1;
    if (!(span > 0)) return 1;
    const double f = (rubys - prevRubies + 1) / span;
    // Only NaN differs from itself, and clamp would let it through.
    if (!(f == f)) return kLevelBarMinScale;
    return std::clamp(f, kLevelBarMinScale, 1.0);
}

std::optional<LevelUp> checkLevelUp(LevelProgress& p, const std::function<double(int)>& update,
                                    const std::function<std::vector<LevelReward>(int)>& rewardsOf) {
    if (!(p.rubys >= p.nextRubies)) return std::nullopt;
    p.level += 1;
    p.prevRubies = p.nextRubies;
    p.nextRubies = update(p.level);
    LevelUp up;
    up.level = p.level;
    up.rewards = rewardsOf(p.level);
    if (!up.rewards.empty()) up.advance = up.rewards.back().key;
    return up;
}

std::vector<LevelUp> levelUpsFrom(LevelProgress& p, const std::function<double(int)>& update,
                                  const std::function<std::vector<LevelReward>(int)>& rewardsOf) {
    std::vector<LevelUp> ups;
    // With thresholds 10, 20 and 30, a total of 25 rubies collects two level-ups and the third
    // check ends the loop.
    for (int i = 0; i < kMaxLevelsPerCredit; ++i) {
        auto up = checkLevelUp(p, update, rewardsOf);
        if (!up) break;
        ups.push_back(std::move(*up));
    }
    return ups;
}

}  // namespace game::slot_rules
