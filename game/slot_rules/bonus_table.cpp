#include "game/slot_rules/bonus_table.h"

#include <cmath>

#include "game/slot_rules/field_reader.h"

namespace game::slot_rules {

namespace {

// Prizes are multiples of the bet; a million bets is far beyond any machine.
constexpr double kMaxBase = 1e6;

using Needs = std::vector<std::pair<std::string, std::string>>;

void listOf(Needs& needs, const std::string& field, const std::vector<double>& list, size_t atLeast, bool positive) {
    if (list.size() < atLeast) {
        needs.emplace_back(field, "has " + std::to_string(list.size()) + " entries, the game needs at least " +
                                      std::to_string(atLeast));
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const double v = list[i];
        const bool ok = positive ? (v > 0 && v <= kMaxBase) : (v >= 0 && v <= kMaxBase);
        if (!ok)
            needs.emplace_back(field + "[" + std::to_string(i + 1) + "]",
                               numberText(v) + (positive ? " must be above 0" : " must be at least 0") +
                                   " and at most " + numberText(kMaxBase));
    }
}

}  // namespace

Needs bonusTableNeeds(const std::string& type, const BonusTable& t) {
    Needs needs;
    if (type == "highlow") {
        // A ladder needs a lowest step and a top prize.
        listOf(needs, "values", t.values, 2, false);
    } else if (type == "valuexmultiplier") {
        // A value of 0 would leave the multipliers without a touch, so the game could not end.
        listOf(needs, "values", t.values, 1, true);
        listOf(needs, "multipliers", t.multipliers, 1, false);
    } else if (type == "lasvegas") {
        listOf(needs, "values", t.values, 1, false);
        if (!t.bustAmount) {
            needs.emplace_back("bustAmount", "is missing; the ball game needs [min, max] busts");
        } else {
            const auto [lo, hi] = *t.bustAmount;
            const int balls = static_cast<int>(t.values.size());
            // Without a bust the game never ends; more busts than balls can't be placed.
            if (lo < 1) needs.emplace_back("bustAmount", "minimum " + std::to_string(lo) + " must be at least 1");
            if (hi < lo)
                needs.emplace_back("bustAmount", "maximum " + std::to_string(hi) + " is below the minimum " +
                                                     std::to_string(lo));
            if (hi > balls)
                needs.emplace_back("bustAmount", "maximum " + std::to_string(hi) + " is above the " +
                                                     std::to_string(balls) + " balls of values");
        }
    }
    return needs;
}

}  // namespace game::slot_rules
