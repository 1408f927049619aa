#include "game/slot_rules/line_evaluator.h"

#include <map>

namespace game::slot_rules {

LineEvaluator::LineEvaluator(const SlotDefinition& d) {
    symbols_ = static_cast<int>(d.pics.size());
    const size_t n = static_cast<size_t>(symbols_) + 1;
    wild_.assign(n, 0);
    blocks_.assign(n, 0);
    isBonus_.assign(n, 0);
    isScatter_.assign(n, 0);
    nameId_.assign(n, -1);
    pay_.assign(n, {-1.0, -1.0, -1.0});
    keys_.resize(n);
    blocks_[0] = 1;  // an empty or unknown cell matches nothing
    std::map<std::string, int> names;
    for (size_t p = 1; p < n; ++p) {
        const Symbol& s = d.pics[p - 1];
        wild_[p] = s.kind == SymbolKind::Wild;
        blocks_[p] = s.neverMatches();
        isBonus_[p] = s.kind == SymbolKind::Bonus;
        isScatter_[p] = s.kind == SymbolKind::Scatter;
        nameId_[p] = names.emplace(s.filename, static_cast<int>(names.size())).first->second;
        for (int count = 3; count <= 5; ++count) {
            std::string key = payKey(s.index, count);
            const auto it = d.pays.find(key);
            if (it != d.pays.end()) pay_[p][static_cast<size_t>(count - 3)] = it->second;
            keys_[p][static_cast<size_t>(count - 3)] = std::move(key);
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
        lineCells_.push_back(cells);
        lines_.push_back(line);
        pictures_.push_back(linePicture(line));
    }
}

const std::string& LineEvaluator::paysStr(const LineWin& win) const {
    return keys_[static_cast<size_t>(win.symbol)][static_cast<size_t>(win.count - 3)];
}

void LineEvaluator::evaluate(const Window& window, double bet, Evaluation& out) const {
    out.lineWins.clear();
    out.bonusCells.clear();
    out.scatterCells.clear();
    out.lineTotal = 0;
    out.fiveInARow = false;
    out.featureWon = FeatureWon::None;
    out.featureAmount = 0;

    const auto sanitize = [this](int pos) { return pos >= 1 && pos <= symbols_ ? pos : 0; };
    const unsigned char* wild = wild_.data();
    const unsigned char* blocks = blocks_.data();
    const int* name = nameId_.data();
    const auto match = [&](int a, int b) {
        return !blocks[a] && !blocks[b] && (wild[a] || wild[b] || name[a] == name[b]);
    };

    for (size_t l = 0; l < lineCells_.size(); ++l) {
        const auto& cells = lineCells_[l];
        int s[5];
        for (size_t c = 0; c < 5; ++c) s[c] = sanitize(window.cells[cells[c]]);
        // Wilds take their neighbour's symbol, left to right, each step seeing the earlier ones.
        if (wild[s[0]] && !blocks[s[1]]) s[0] = s[1];
        for (int c = 1; c < 5; ++c) {
            if (wild[s[c]] && !blocks[s[c - 1]]) s[c] = s[c - 1];
        }
        if (!(match(s[0], s[1]) && match(s[1], s[2]))) continue;
        int count = 3;
        if (match(s[2], s[3])) {
            count = 4;
            if (match(s[3], s[4])) count = 5;
        }
        int symbol = s[0];
        for (int c = 0; c < count; ++c) {
            if (!wild[s[c]]) {
                symbol = s[c];
                break;
            }
        }
        const double value = pay_[static_cast<size_t>(symbol)][static_cast<size_t>(count - 3)];
        if (value < 0) continue;  // no pay key: the line can't be paid

        LineWin win;
        win.line = static_cast<int>(l);
        win.count = count;
        win.symbol = symbol;
        win.value = value;
        win.pay = value * bet;
        for (int c = 0; c < count; ++c) win.hasWonLines[static_cast<size_t>(c)] = lines_[l][static_cast<size_t>(c)];
        out.lineTotal += win.pay;
        out.fiveInARow = out.fiveInARow || count == 5;
        // Insertion keeps the list sorted by value, highest first, equal values in line order.
        size_t at = out.lineWins.size();
        out.lineWins.push_back(win);
        while (at > 0 && out.lineWins[at - 1].value < value) {
            out.lineWins[at] = out.lineWins[at - 1];
            --at;
        }
        out.lineWins[at] = win;
    }

    const int rows = window.rows < 0 ? 0 : (window.rows > kMaxRows ? kMaxRows : window.rows);
    for (int c = 1; c <= kColumns; ++c) {
        for (int r = 1; r <= rows; ++r) {
            const int pos = sanitize(window.at(c, r));
            if (isBonus_[static_cast<size_t>(pos)]) out.bonusCells.push_back({c, r});
            if (isScatter_[static_cast<size_t>(pos)]) out.scatterCells.push_back({c, r});
        }
    }
    out.bonusCount = static_cast<int>(out.bonusCells.size());
    out.scatterCount = static_cast<int>(out.scatterCells.size());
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

Evaluation evaluateWindow(const SlotDefinition& definition, const Window& window, double bet) {
    return LineEvaluator(definition).evaluate(window, bet);
}

WinShowChoice chooseWinShow(double lineTotal, double bet, bool fiveInARow) {
    if (lineTotal >= 15 * bet) return {WinShow::EpicWin, lineTotal - 15 * bet};
    if (lineTotal >= 9 * bet) return {WinShow::BigWin, lineTotal - 9 * bet};
    if (fiveInARow) return {WinShow::FiveInARow, 0};
    return {};
}

bool winShowsAllowed(bool celebrationShowing, std::string_view mode, int featureSpins, Feature feature) {
    if (celebrationShowing) return false;
    return mode != "bonus" || featureSpins != 0 || feature == Feature::MovingWilds;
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
    if (feature == Feature::MovingWilds && amount == 4) return "4X BONUS Good chance for wild";
    if (feature == Feature::MovingWilds && amount == 5) return "5X BONUS High chance for wild";
    return "BONUS";
}

}  // namespace game::slot_rules
