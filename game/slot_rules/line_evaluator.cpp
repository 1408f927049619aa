/*
 * Evaluates settled windows against tables indexed by a symbol's 1-based position in pics, with 0
 * for an empty or unknown cell. The constructor builds the tables once, and scanLines walks the
 * paylines through them, handing each paid run to a callback. Both evaluate and lineMultiple rest
 * on that scan, so they agree on what is paid. The free functions after them build a window from
 * resting columns and choose the show and text that follow a result.
 */
#include "game/slot_rules/line_evaluator.h"

#include <algorithm>
#include <map>

#include "game/slot_rules/reel_timing.h"

namespace game::slot_rules {

// Everything that depends only on the definition is worked out here, so the const methods need
// nothing but the tables. Pair tables have n x n entries, where n is the symbol count plus one for
// position 0.
LineEvaluator::LineEvaluator(const SlotDefinition& d) {
    // Positions fit a byte: the checker allows at most kMaxSymbols symbols.
    symbols_ = std::min(static_cast<int>(d.pics.size()), 254);
    const size_t n = static_cast<size_t>(symbols_) + 1;
    std::vector<unsigned char> blocks(n, 1);  // position 0, an empty or unknown cell, matches nothing
    std::vector<int> nameId(n, -1);
    wild_.assign(n, 0);
    isBonus_.assign(n, 0);
    isScatter_.assign(n, 0);
    pay_.assign(n, {-1.0, -1.0, -1.0});
    keys_.resize(n);
    std::map<std::string, int> names;
    for (size_t p = 1; p < n; ++p) {
        const Symbol& s = d.pics[p - 1];
        wild_[p] = s.kind == SymbolKind::Wild;
        blocks[p] = s.neverMatches();
        isBonus_[p] = s.kind == SymbolKind::Bonus;
        isScatter_[p] = s.kind == SymbolKind::Scatter;
        // emplace keeps the existing id when a filename repeats, so two symbols with the same
        // picture match each other on a line.
        nameId[p] = names.emplace(s.filename, static_cast<int>(names.size())).first->second;
        for (int count = 3; count <= 5; ++count) {
            std::string key = payKey(s.index, count);
            const auto it = d.pays.find(key);
            // A missing key leaves -1 in place, which keeps "no such pay" distinct from a listed
            // pay of 0.
            if (it != d.pays.end()) pay_[p][static_cast<size_t>(count - 3)] = it->second;
            keys_[p][static_cast<size_t>(count - 3)] = std::move(key);
        }
    }
    stride_ = n;
    match_.assign(n * n, 0);
    take_.assign(n * n, 0);
    for (size_t a = 0; a < n; ++a) {
        for (size_t b = 0; b < n; ++b) {
            // A blocking symbol overrides everything, including a wild beside it. Otherwise a wild
            // on either side or an equal name id is enough.
            match_[a * n + b] = !blocks[a] && !blocks[b] && (wild_[a] || wild_[b] || nameId[a] == nameId[b]);
            // A wild after a blocking symbol stays wild, so it can still join the run to its
            // right.
            take_[a * n + b] = static_cast<unsigned char>(wild_[b] && !blocks[a] ? a : b);
        }
    }
    for (const Payline& line : d.lines) {
        std::array<unsigned short, 5> cells{};
        bool inside = true;
        for (size_t c = 0; c < 5; ++c) {
            inside = inside && line[c] >= 1 && line[c] <= kMaxRows;
            cells[c] = static_cast<unsigned short>(c * kMaxRows + static_cast<size_t>(line[c] - 1));
        }
        if (!inside) continue;  // the checker refuses such lines; never read outside the window
        // The three lists grow together, so one index serves all of them. It counts only the lines
        // kept here.
        lineCells_.push_back(cells);
        lines_.push_back(line);
        pictures_.push_back(linePicture(line));
    }
}

const std::string& LineEvaluator::paysStr(const LineWin& win) const {
    return keys_[static_cast<size_t>(win.symbol)][static_cast<size_t>(win.count - 3)];
}

// Every paid payline of the window, in payline order: fn(line, count, symbol, value).
template <class Fn>
void LineEvaluator::scanLines(const Window& window, Fn&& fn) const {
    // The window once, with anything outside pics as 0.
    unsigned char cell[kColumns * kMaxRows];
    // Every cell is filled, including rows below the visible ones, so a payline can index the copy
    // without further checks.
    for (size_t i = 0; i < window.cells.size(); ++i) {
        const int pos = window.cells[i];
        cell[i] = static_cast<unsigned char>(pos >= 1 && pos <= symbols_ ? pos : 0);
    }
    const unsigned char* match = match_.data();
    const unsigned char* take = take_.data();
    const unsigned char* wild = wild_.data();
    const size_t n = stride_;

    for (size_t l = 0; l < lineCells_.size(); ++l) {
        const auto& cells = lineCells_[l];
        size_t s[5];
        for (size_t c = 0; c < 5; ++c) s[c] = cell[cells[c]];
        // Wilds take their neighbour's symbol: the first from its right, the others from their
        // left, each step seeing the earlier ones. Most lines end at the third column.
        s[0] = take[s[1] * n + s[0]];
        // For wild, A, wild, A, B the first cell has just become A, the third becomes A in the
        // next step, and the run ends at B with a count of 4.
        s[1] = take[s[0] * n + s[1]];
        s[2] = take[s[1] * n + s[2]];
        // Both pairs must match, because a run shorter than three pays nothing.
        if (!(match[s[0] * n + s[1]] & match[s[1] * n + s[2]])) continue;
        s[3] = take[s[2] * n + s[3]];
        s[4] = take[s[3] * n + s[4]];
        const int m3 = match[s[2] * n + s[3]];
        // The fifth column counts only if the fourth matched: A, A, A, B, B stays a run of 3
        // although the last pair matches.
        const int count = 3 + m3 + (m3 & match[s[3] * n + s[4]]);
        // Leading wilds (a run of wilds only stays wild) are followed by the run's symbol.
        size_t symbol = s[0];
        // For wild, wild, A, A, B the count is 4, and the walk passes both wilds to settle on A.
        // An all-wild run ends on the wild itself and uses its pay.
        for (int c = 1; c < count && wild[symbol]; ++c) symbol = s[c];
        const double value = pay_[static_cast<size_t>(symbol)][static_cast<size_t>(count - 3)];
        if (value < 0) continue;  // no pay key: the line can't be paid
        fn(l, count, symbol, value);
    }
}

// Sums the bare multipliers, so the caller scales by the bet. The flag is overwritten on every
// call, not accumulated.
double LineEvaluator::lineMultiple(const Window& window, bool& fiveInARow) const {
    double total = 0;
    bool five = false;
    scanLines(window, [&](size_t, int count, size_t, double value) {
        total += value;
        five = five || count == 5;
    });
    fiveInARow = five;
    return total;
}

void LineEvaluator::evaluate(const Window& window, double bet, Evaluation& out) const {
    // clear() keeps the vectors' capacity, which lets a reused result avoid new allocations. Every
    // other field is reset or assigned below, so nothing carries over from the previous spin.
    out.lineWins.clear();
    out.bonusCells.clear();
    out.scatterCells.clear();
    out.lineTotal = 0;
    out.fiveInARow = false;
    out.featureWon = FeatureWon::None;
    out.featureAmount = 0;

    scanLines(window, [&](size_t l, int count, size_t symbol, double value) {
        LineWin win;
        win.line = static_cast<int>(l);
        win.count = count;
        win.symbol = static_cast<int>(symbol);
        win.value = value;
        win.pay = value * bet;
        for (int c = 0; c < count; ++c) win.hasWonLines[static_cast<size_t>(c)] = lines_[l][static_cast<size_t>(c)];
        out.lineTotal += win.pay;
        out.fiveInARow = out.fiveInARow || count == 5;
        // Insertion keeps the list sorted by value, highest first, equal values in line order.
        size_t at = out.lineWins.size();
        out.lineWins.push_back(win);
        // The strict comparison stops at an equal value, leaving the earlier payline in front.
        // Values 5, 20, 5 end up as 20, 5, 5.
        while (at > 0 && out.lineWins[at - 1].value < value) {
            out.lineWins[at] = out.lineWins[at - 1];
            --at;
        }
        out.lineWins[at] = win;
    });

    unsigned char cell[kColumns * kMaxRows];
    for (size_t i = 0; i < window.cells.size(); ++i) {
        const int pos = window.cells[i];
        cell[i] = static_cast<unsigned char>(pos >= 1 && pos <= symbols_ ? pos : 0);
    }
    // Feature symbols are counted only in visible rows, and the clamp keeps the index inside the
    // cell array whatever row count the window carries.
    const int rows = window.rows < 0 ? 0 : (window.rows > kMaxRows ? kMaxRows : window.rows);
    for (int c = 1; c <= kColumns; ++c) {
        for (int r = 1; r <= rows; ++r) {
            const int pos = cell[(c - 1) * kMaxRows + (r - 1)];
            if (isBonus_[static_cast<size_t>(pos)]) out.bonusCells.push_back({c, r});
            if (isScatter_[static_cast<size_t>(pos)]) out.scatterCells.push_back({c, r});
        }
    }
    out.bonusCount = static_cast<int>(out.bonusCells.size());
    out.scatterCount = static_cast<int>(out.scatterCells.size());
    // Bonus is tested first, so three bonus and four scatter symbols win the bonus with amount 3;
    // scatterCount still reports 4.
    if (out.bonusCount >= 3) {
        out.featureWon = FeatureWon::Bonus;
        out.featureAmount = out.bonusCount;
    } else if (out.scatterCount >= 3) {
        out.featureWon = FeatureWon::Scatter;
        out.featureAmount = out.scatterCount;
    }
}

Evaluation LineEvaluator::evaluate(const Window& window, double bet) const {
    Evaluation out;
    evaluate(window, bet, out);
    return out;
}

// Rebuilds all tables on each call, so repeated evaluation should go through one kept
// LineEvaluator.
Evaluation evaluateWindow(const SlotDefinition& definition, const Window& window, double bet) {
    return LineEvaluator(definition).evaluate(window, bet);
}

Window windowFromColumns(const SlotDefinition& definition, std::span<const std::vector<PlacedCell>> columns) {
    Window w;
    const MachineOptions& o = definition.machineOptions;
    w.rows = std::clamp(o.rowsAmount, 0, kMaxRows);
    for (size_t c = 0; c < columns.size() && c < static_cast<size_t>(kColumns); ++c) {
        for (const PlacedCell& cell : columns[c]) {
            const int row = windowRow(o, cell.top);
            // Cells resting outside the visible rows are dropped. If two cells map to one row, the
            // later in the column's list wins.
            if (row >= 1 && row <= w.rows) w.set(static_cast<int>(c) + 1, row, cell.type);
        }
    }
    return w;
}

WinShowChoice chooseWinShow(double lineTotal, double bet, bool fiveInARow) {
    // The larger threshold must come first, since an epic total also passes the big one. With bet
    // 10, a total of 160 is epic with winSize 10, and 149 is big with winSize 59. A big or epic
    // win hides five in a row.
    if (lineTotal >= 15 * bet) return {WinShow::EpicWin, lineTotal - 15 * bet};
    if (lineTotal >= 9 * bet) return {WinShow::BigWin, lineTotal - 9 * bet};
    if (fiveInARow) return {WinShow::FiveInARow, 0};
    return {};
}

bool winShowsAllowed(bool celebrationShowing, Mode mode, int featureSpins, Feature feature) {
    if (celebrationShowing) return false;
    // During a bonus with no spins left, only moving wilds may still start a show.
    return mode != Mode::Bonus || featureSpins != 0 || feature == Feature::MovingWilds;
}

std::string_view winShowName(WinShow kind) {
    switch (kind) {
        case WinShow::EpicWin: return "epicWin";
        case WinShow::BigWin: return "bigWin";
        case WinShow::FiveInARow: return "fiveInARow";
        case WinShow::None: break;
    }
    return "";
}

std::string_view featureBroadcast(Feature feature, FeatureWon won, int amount) {
    if (won == FeatureWon::Scatter) return "SCATTER";
    if (won != FeatureWon::Bonus) return "";
    // Only amounts of exactly 4 and 5 have their own text; 3, or 6 and more, falls through to the
    // plain one.
    if (feature == Feature::MovingWilds && amount == 4) return "4X BONUS Good chance for wild";
    if (feature == Feature::MovingWilds && amount == 5) return "5X BONUS High chance for wild";
    return "BONUS";
}

}  // namespace game::slot_rules
