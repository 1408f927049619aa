/*
 * Plays seeded paid spins on a ReelModel and averages what they win, in bets. estimateReturn()
 * drives it: a window's line wins are added first, then three or more bonus symbols lead to a
 * feature or bonus game, and failing that three or more scatters lead to the pick game. The wild
 * features run on the same reels and random stream as the paid spins, so a change in how many
 * numbers they draw shifts the spins after them. The other games are reduced to expected values
 * and draw nothing.
 */
#include "content/data/return_estimator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>

#include "codec/number.h"
#include "content/common/rng.h"
#include "content/data/reel_model.h"

namespace content::data {
namespace {

// Index 0 is bet level 1. betAtLevel() clamps to 1..22 with literals, so a ladder of another
// length must change that clamp too.
constexpr std::array<double, 22> kBets = {10,    20,    50,    100,   250,   500,   750,   1000,
                                          2500,  5000,  7500,  10000, 15000, 20000, 25000, 30000,
                                          35000, 40000, 50000, 70000, 85000, 100000};

// Longest a feature is played out in the estimate; real features end long before.
constexpr int kFeatureSpinCap = 400;

// Anything but an array gives an empty list. Each array entry yields one number, so mean() divides
// by the list's full length.
std::vector<double> numbers(const nlohmann::json& list) {
    std::vector<double> out;
    if (list.is_array())
        for (const auto& v : list) out.push_back(codec::toNumberOr(v, 0));
    return out;
}

double mean(const std::vector<double>& v) {
    if (v.empty()) return 0;
    double s = 0;
    for (double x : v) s += x;
    return s / static_cast<double>(v.size());
}

// Prize factor of the pick-one and ball games: 1, 2.5, 4 for 3, 4, 5 symbols.
double gameFactor(int hits) { return (hits - 2) + 0.5 * (hits - 3); }

// Averages all 153 outcomes (3 ships by 51 values of r) with equal weight instead of drawing them.
// A prize is floored to whole coins and then raised to a multiple of 10: at bet 10 with 3 hits,
// ship 1 and r = 23 give 27.6, floored to 27 and paid as 30.
double pickOneValue(int hits, double bet) {
    double sum = 0;
    int n = 0;
    for (int ship = 1; ship <= 3; ++ship)
        for (int r = 20; r <= 70; ++r, ++n)
            sum += 10 * std::ceil(0.1 * std::floor(r * (1.2 * ship) * bet * 0.1 * gameFactor(hits)));
    return sum / n / bet;
}

double wheelValue(int hits, double bet) {
    const long long b = static_cast<long long>(bet);
    const int jackpots = std::min(hits - 2, 18);
    double regular = 0;
    // Integer division rounds i * i * b / 100 to the nearest whole number before the factor 10.
    // For i = 5 and b = 10 that is (250 + 50) / 100 = 3, so 30 plus the bet of 10 pays 40.
    for (long long i = 1; i <= 20; ++i) regular += static_cast<double>((i * i * b + 50) / 100 * 10 + b);
    // Every position is equally likely to be taken by a bust or a jackpot.
    const double kept = (20.0 - 2 - jackpots) / 20.0;
    // Jackpot j pays 50 * j bets: 5 hits bring 3 jackpots worth 300 bets together, and 15 of the
    // 20 positions keep their regular prize.
    double jackpotSum = 0;
    for (int j = 1; j <= jackpots; ++j) jackpotSum += j * 50.0 * bet;
    return (kept * regular + jackpotSum) / 20.0 / bet;
}

// The player guesses the likelier direction; a wrong guess pays the step reached.
double highLowValue(const std::vector<double>& values, int hits) {
    const int steps = static_cast<int>(values.size());
    if (steps < 2) return 0;
    const double f = 1 + (hits - 3) * 0.5;
    std::array<double, 10> next{};  // expected win at the step above, by previous digit
    for (int p = 1; p <= 9; ++p) next[p] = values[steps - 1] * f;
    // Works back from the last step, so next[] already holds the worth of playing on when a step
    // is weighed. A wrong guess at this step ends the game with values[step - 1] * f.
    for (int step = steps - 1; step >= 1; --step) {
        std::array<double, 10> cur{};
        for (int p = 1; p <= 9; ++p) {
            // The next digit is one of the 8 that differ from p. For p = 3 six are higher, so the
            // guess is higher with q = 0.75; the tie at p = 5 also goes higher.
            const bool higher = (9 - p) >= (p - 1);
            double right = 0;
            int ways = 0;
            for (int d = 1; d <= 9; ++d)
                if (higher ? d > p : d < p) {
                    right += next[d];
                    ++ways;
                }
            const double q = ways / 8.0;
            cur[p] = (ways ? q * right / ways : 0) + (1 - q) * values[step - 1] * f;
        }
        next = cur;
    }
    double first = 0;
    for (int p = 1; p <= 9; ++p) first += next[p];
    return first / 9.0;
}

double ballValue(const std::vector<double>& values, const nlohmann::json& bustAmount, int hits) {
    const int n = static_cast<int>(values.size());
    if (n == 0) return 0;
    const auto range = numbers(bustAmount);
    // Without a two-number range exactly one bust is assumed.
    const int lo = range.size() == 2 ? std::max(1, static_cast<int>(range[0])) : 1;
    const int hi = range.size() == 2 ? std::clamp(static_cast<int>(range[1]), lo, n) : lo;
    double sum = 0;
    for (double v : values) sum += v;
    // Each remaining prize is opened before every bust with chance 1 / (busts + 1).
    double share = 0;
    // Busts take the place of b of the n prizes, which leaves (n - b) / n of their sum on average.
    // With n = 10 and b = 1 the share is 0.9 / 2 = 0.45. All bust counts from lo to hi weigh the
    // same.
    for (int b = lo; b <= hi; ++b) share += (n - b) / static_cast<double>(n) / (b + 1);
    share /= (hi - lo + 1);
    return share * sum * gameFactor(hits);
}

// Returns the summed line wins of the whole feature. Five extra spins are granted for each bonus
// symbol above three, both at the start and on a retrigger.
double playStickingWilds(ReelModel& reels, common::Rng& rng, int hits, int baseSpins) {
    int spinsLeft = baseSpins + 5 * (hits - 3);
    ReelModel::Window held{};
    for (auto& col : held) col.fill(ReelModel::kNone);
    double win = 0;
    for (int played = 0; spinsLeft > 0 && played < kFeatureSpinCap; ++played) {
        --spinsLeft;
        ReelModel::Window w{};
        reels.spin(rng, ReelModel::DrawMode::StickingWilds, w, &held);
        // Wilds are collected after the spin, so one that lands now is held from the next spin
        // until the feature ends.
        for (int c = 0; c < ReelModel::kColumns; ++c)
            for (int r = 0; r < reels.rows(); ++r)
                if (w[c][r] == reels.wild()) held[c][r] = reels.wild();
        win += reels.linePays(w);
        const int nb = reels.count(w, reels.bonus());
        if (nb >= 3) spinsLeft += baseSpins + 5 * (nb - 3);
    }
    return win;
}

// Takes the triggering window by value because it is rewritten here: its bonus symbols turn into
// wilds and join those already showing. The odds set on the reels stay set after the return, so
// they are set anew on every call.
double playMovingWilds(ReelModel& reels, common::Rng& rng, ReelModel::Window w, int hits, int baseSpins,
                       int baseOdds) {
    reels.setMovingWildOdds(baseOdds + 5 * (hits - 3));
    for (int c = 0; c < ReelModel::kColumns; ++c)
        for (int r = 0; r < reels.rows(); ++r)
            if (w[c][r] == reels.bonus()) w[c][r] = reels.wild();
    int counter = baseSpins;
    double win = 0;
    for (int played = 0; played < kFeatureSpinCap; ++played) {
        // The spin on which counter is 1 neither moves the wilds nor needs one to be present. With
        // baseSpins = 1 that is the first spin, played with the wilds where they landed; on other
        // spins a window without wilds ends the feature.
        if (counter != 1) {
            if (reels.count(w, reels.wild()) == 0) break;
            reels.step(rng, ReelModel::DrawMode::MovingWilds, w);
        }
        --counter;
        // The spin writes into w, so the wilds it must keep are read from a copy.
        const ReelModel::Window held = w;
        reels.spin(rng, ReelModel::DrawMode::MovingWilds, w, &held);
        win += reels.linePays(w);
    }
    return win;
}

}  // namespace

double betAtLevel(int level) { return kBets[static_cast<std::size_t>(std::clamp(level, 1, 22) - 1)]; }

// Sums over the stages the chance of reaching a stage times its average prize. Three scatters give
// 4 boxes: stage 1 has no wrong box and adds (1+2+3+4) / 4 = 2.5, stage 2 has one and adds 2 *
// (1+2+3) / 4 = 3, and stage 3 is reached with chance 0.75.
double scatterPickValue(int scatters) {
    const int boxes = 2 * scatters - 2;
    if (boxes <= 0) return 0;
    double reach = 1, value = 0;
    for (int stage = 1; stage <= 10 && reach > 0; ++stage) {
        int wrong = 0;
        if (stage == 2) wrong = scatters - 2;
        else if (stage <= 4 && stage > 2) wrong = scatters - 1;
        else if (stage <= 6 && stage > 4) wrong = scatters;
        else if (stage > 6) wrong = scatters + 1;
        const int valued = std::max(0, boxes - wrong);
        value += reach * stage * valued * (valued + 1) / 2.0 / boxes;
        // A wrong box ends the game. Once no valued box is left reach becomes 0 and the loop
        // stops, at stage 7 for three scatters.
        reach *= static_cast<double>(valued) / boxes;
    }
    return value;
}

double bonusGameValue(const nlohmann::json& def, int hits, int betLevel) {
    const auto& modes = def.value("modes", nlohmann::json::object());
    const auto type = modes.value("bonus", nlohmann::json::object()).value("type", "");
    const auto& table = modes.value("bonusTable", nlohmann::json::object());
    const double bet = betAtLevel(betLevel);
    if (type == "pickone") return pickOneValue(hits, bet);
    if (type == "pariswheel") return wheelValue(hits, bet);
    if (type == "highlow") return highLowValue(numbers(table.value("values", nlohmann::json::array())), hits);
    if (type == "valuexmultiplier")
        return mean(numbers(table.value("values", nlohmann::json::array()))) * (hits - 2) *
               mean(numbers(table.value("multipliers", nlohmann::json::array()))) * betLevel;
    if (type == "lasvegas")
        return ballValue(numbers(table.value("values", nlohmann::json::array())),
                         table.value("bustAmount", nlohmann::json::array()), hits);
    return 0;
}

ReturnEstimate estimateReturn(const nlohmann::json& def, std::uint64_t seed, int spins) {
    ReelModel reels(def);
    common::Rng rng(seed);
    const auto& bonus = def.value("modes", nlohmann::json::object()).value("bonus", nlohmann::json::object());
    const auto type = bonus.value("type", "");
    const int baseSpins = static_cast<int>(codec::toNumberOr(bonus.value("spins", nlohmann::json(0)), 0));
    // The const operator[] needs the key to exist, hence contains() first. A list of odds counts
    // as 0 here.
    const int movingOdds = bonus.contains("oddsForWilds") && !bonus["oddsForWilds"].is_array()
                               ? static_cast<int>(codec::toNumberOr(bonus["oddsForWilds"], 0))
                               : 0;
    const int betLevel = static_cast<int>(codec::toNumberOr(def.value("bets", nlohmann::json::object()).value("min_betLevel", nlohmann::json(1)), 1));

    // A bonus game's expected value depends only on the symbol count within one run, so it is
    // computed once per count.
    std::map<int, double> gameValue;  // by number of bonus symbols
    ReturnEstimate est;
    int bonusCount = 0, scatterCount = 0;
    for (int i = 0; i < spins; ++i) {
        ReelModel::Window w{};
        reels.spin(rng, ReelModel::DrawMode::Regular, w);
        est.lines += reels.linePays(w);
        const int nb = reels.count(w, reels.bonus());
        const int ns = reels.count(w, reels.scatter());
        // The bonus wins over the scatter game: a window with three of both counts as a bonus
        // only.
        if (nb >= 3) {
            ++bonusCount;
            if (type == "sticking wilds") {
                est.features += playStickingWilds(reels, rng, nb, baseSpins);
            } else if (type == "moving wilds") {
                est.features += playMovingWilds(reels, rng, w, nb, baseSpins, movingOdds);
            } else {
                auto it = gameValue.find(nb);
                if (it == gameValue.end()) it = gameValue.emplace(nb, bonusGameValue(def, nb, betLevel)).first;
                est.features += it->second;
            }
        } else if (ns >= 3) {
            ++scatterCount;
            est.features += scatterPickValue(ns);
        }
    }
    if (spins > 0) {
        est.lines /= spins;
        est.features /= spins;
        est.bonusRate = static_cast<double>(bonusCount) / spins;
        est.scatterRate = static_cast<double>(scatterCount) / spins;
    }
    est.total = est.lines + est.features;
    return est;
}

}  // namespace content::data
