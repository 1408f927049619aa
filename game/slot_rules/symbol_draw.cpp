/*
 * Chooses the symbol for a new reel cell and works out what tall pictures cover. chooseCellSymbol
 * tries a forced name first, then repeats drawSymbol until a candidate passes the rejection rules,
 * and finally walks the buckets in a fixed order. The rules come in two parts: fixedRejection
 * decides what needs no random number and flags wilds that do, and rejected makes that extra roll.
 * Columns run from the lowest cell up, so the end of the span is the top of the reel.
 */
#include "game/slot_rules/symbol_draw.h"

#include <algorithm>

namespace game::slot_rules {

namespace {

constexpr int kMaxDraws = 10000;

// The reference whose bucket a roll of 1..100 selects: the largest reference below it.
std::optional<int> bucketFor(const Odds& odds, int roll) {
    std::optional<int> best;
    for (int ref : odds.references) {
        // The comparison is strict: with references 0, 50 and 80, a roll of 50 still selects 0 and
        // 51 selects 50, so the buckets weigh 50, 30 and 20 percent. The list may be in any order.
        if (ref < roll && (!best || ref > *best)) best = ref;
    }
    return best;
}

bool isSpecial(SymbolKind k) {
    return k == SymbolKind::Scatter || k == SymbolKind::Bonus || k == SymbolKind::Ruby;
}

bool validPosition(const SlotDefinition& d, int pos) {
    return pos >= 1 && pos <= static_cast<int>(d.pics.size());
}

// Rules that need no random draw. `randomWild` tells whether rules 2 and 4 leave the decision
// to a random test (a wild during a wild-feature bonus).
bool fixedRejection(const SlotDefinition& d, std::span<const int> column, const CellRequest& req,
                    int pos, bool& randomWild) {
    randomWild = false;
    const Symbol& s = d.symbol(pos);
    const int cells = static_cast<int>(column.size());
    // 1. spacing of scatters, bonuses and rubies
    if (isSpecial(s.kind)) {
        // The highest cells are last in the span; with 5 cells this looks at elements 2 to 4, and
        // with fewer than 3 at all of them.
        for (int i = std::max(0, cells - 3); i < cells; ++i) {
            if (validPosition(d, column[static_cast<size_t>(i)]) &&
                isSpecial(d.symbol(column[static_cast<size_t>(i)]).kind))
                return true;
        }
    }
    const bool bonusMode = req.mode == Mode::Bonus;
    const Feature feature = d.modes.bonus.feature();
    // 2. sticking wilds bonus
    if (bonusMode && feature == Feature::StickingWilds) {
        if (s.kind == SymbolKind::Scatter) return true;
        if (s.kind == SymbolKind::Wild) randomWild = true;
    }
    // 3. tall symbols
    if (s.size > 1) {
        if (cells < 3) return true;
        // For a size 3 symbol going on top of 5 cells, index is 6 and below is 3, so the third
        // cell from the bottom is compared. A request that replaces a cell passes its own index
        // instead.
        const int index = req.index.value_or(cells + 1);
        const int below = index - s.size;
        if (below >= 1 && below <= cells) {
            const int other = column[static_cast<size_t>(below - 1)];
            if (validPosition(d, other) && d.symbol(other).filename == s.filename) return true;
        }
    }
    // 4. moving wilds bonus
    if (bonusMode && feature == Feature::MovingWilds) {
        if (s.kind == SymbolKind::Scatter || s.kind == SymbolKind::Bonus) return true;
        if (s.kind == SymbolKind::Wild) randomWild = true;
    }
    // 5. notsame replacement
    if (!req.notsame.empty() && s.filename == req.notsame) return true;
    return false;
}

bool rejected(const SlotDefinition& d, std::span<const int> column, const CellRequest& req, int pos,
              Rng& rng) {
    bool randomWild = false;
    // The fixed rules run first, so a random number is used up here only for a wild that has
    // passed them.
    if (fixedRejection(d, column, req, pos, randomWild)) return true;
    if (!randomWild) return false;
    // Only one of the two wild features applies at a time; each test draws afresh.
    if (d.modes.bonus.feature() == Feature::StickingWilds) {
        // A range of 1 to 4 keeps the wild one time in four. A definition without a range gets 1
        // to 1, which always keeps it.
        const auto [lo, hi] = d.modes.bonus.oddsForWildsRange.value_or(std::pair{1, 1});
        std::uniform_int_distribution<int> keep(std::min(lo, hi), std::max(lo, hi));
        return keep(rng) != 1;
    }
    std::uniform_int_distribution<int> roll(1, 100);
    // Live odds of 30 reject the rolls 1 to 30 and so keep the wild 70 times in 100; odds of 0
    // never reject.
    return roll(rng) <= req.movingWildsOdds;
}

}  // namespace

int drawSymbol(const SlotDefinition& definition, Rng& rng) {
    std::uniform_int_distribution<int> roll(1, 100);
    const auto ref = bucketFor(definition.odds, roll(rng));
    if (!ref) return 1;
    const auto it = definition.odds.values.find(*ref);
    if (it == definition.odds.values.end() || it->second.empty()) return 1;
    std::uniform_int_distribution<size_t> pick(0, it->second.size() - 1);
    return it->second[pick(rng)];
}

std::optional<int> findForcedSymbol(const SlotDefinition& definition, std::string_view filename) {
    std::vector<int> refs = definition.odds.references;
    std::sort(refs.begin(), refs.end(), std::greater<>());
    for (int ref : refs) {
        const auto it = definition.odds.values.find(ref);
        if (it == definition.odds.values.end()) continue;
        for (int pos : it->second) {
            if (validPosition(definition, pos) && definition.symbol(pos).filename == filename) return pos;
        }
    }
    return std::nullopt;
}

int chooseCellSymbol(const SlotDefinition& definition, std::span<const int> column,
                     const CellRequest& request, Rng& rng) {
    if (!request.forced.empty()) {
        // A forced symbol is returned without consulting the rejection rules.
        if (auto pos = findForcedSymbol(definition, request.forced)) return *pos;
        // An unknown forced name falls back to an ordinary draw.
    }
    int pos = 1;
    for (int attempt = 0; attempt < kMaxDraws; ++attempt) {
        pos = drawSymbol(definition, rng);
        // A position outside pics uses up an attempt, so bad bucket entries cannot make the loop
        // endless.
        if (!validPosition(definition, pos)) continue;
        if (!rejected(definition, column, request, pos, rng)) return pos;
    }
    // The draws are used up, so the choice becomes deterministic. Wilds that would need a random
    // test are passed over as well.
    std::vector<int> refs = definition.odds.references;
    std::sort(refs.begin(), refs.end(), std::greater<>());
    for (int ref : refs) {
        const auto it = definition.odds.values.find(ref);
        if (it == definition.odds.values.end()) continue;
        for (int candidate : it->second) {
            bool randomWild = false;
            if (validPosition(definition, candidate) &&
                !fixedRejection(definition, column, request, candidate, randomWild) && !randomWild)
                return candidate;
        }
    }
    return validPosition(definition, pos) ? pos : 1;
}

std::vector<Coverage> tallCoverage(const SlotDefinition& definition, std::span<const int> own) {
    std::vector<Coverage> out(own.size());
    for (size_t i = 0; i < own.size(); ++i) out[i] = {own[i], static_cast<int>(i + 1)};
    for (size_t i = 0; i < own.size(); ++i) {
        // The size comes from own, not out, so a tall symbol that is itself covered by a higher
        // one still covers the cells below it.
        if (!validPosition(definition, own[i])) continue;
        const int size = definition.symbol(own[i]).size;
        // A size 3 symbol in cell 4 also writes cells 3 and 2 with winIndex 4. The test on i cuts
        // the picture off at the bottom of the column, and going upwards lets higher cells
        // overwrite lower ones.
        for (int k = 1; k < size && i >= static_cast<size_t>(k); ++k)
            out[i - static_cast<size_t>(k)] = {own[i], static_cast<int>(i + 1)};
    }
    return out;
}

}  // namespace game::slot_rules
