#pragma once
// Evaluating a settled window: every payline with wild replacement, runs of 3 to 5 from the
// left, the pay table, the count of bonus and scatter symbols, and the win shows a spin's
// line total earns. Pay lookups are tables built once per definition, so evaluating a window
// allocates nothing once the result's lists have grown.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/slot_rules/definition_check.h"
#include "game/slot_rules/game_modes.h"
#include "game/slot_rules/slot_definition.h"

namespace game::slot_rules {

// The symbols standing in the window when every column has settled: for each column 1..5 and
// row 1..rows (1 = top), the position in `pics` of the symbol showing there (a row covered by a
// tall picture holds the tall symbol).
struct Window {
    int rows = 3;
    std::array<int, kColumns * kMaxRows> cells{};

    [[nodiscard]] int at(int column, int row) const {
        return cells[static_cast<size_t>((column - 1) * kMaxRows + (row - 1))];
    }
    void set(int column, int row, int position) {
        cells[static_cast<size_t>((column - 1) * kMaxRows + (row - 1))] = position;
    }
};

// A cell of a column at rest: its column-coordinate top and the symbol showing there (its
// `type`, so a row covered by a tall picture shows the tall symbol).
struct PlacedCell {
    double top = 0;
    int type = 0;
};

// The window of settled columns (1..5 in order): every cell whose top lies between topYLimit and
// bottomYLimit fills the row at that position. Rows no cell fills stay 0 (they match nothing).
[[nodiscard]] Window windowFromColumns(const SlotDefinition& definition,
                                       std::span<const std::vector<PlacedCell>> columns);

struct CellRef {
    int column = 0;  // 1..5
    int row = 0;     // 1 = top
};

// One paid payline.
struct LineWin {
    int line = 0;     // 0-based position of the payline in `lines`
    int count = 0;    // length of the run: 3, 4 or 5
    int symbol = 0;   // the run's symbol after wild replacement (a wild only for a run of wilds)
    double value = 0; // multiplier from `pays`
    double pay = 0;   // value x bet
    std::array<int, 5> hasWonLines{};  // rows of the run's columns; the first `count` are used
};

enum class FeatureWon { None, Bonus, Scatter };

struct Evaluation {
    std::vector<LineWin> lineWins;  // highest `value` first; equal values keep payline order
    double lineTotal = 0;
    bool fiveInARow = false;        // some payline had a five-symbol run
    int bonusCount = 0;
    int scatterCount = 0;
    std::vector<CellRef> bonusCells;
    std::vector<CellRef> scatterCells;
    FeatureWon featureWon = FeatureWon::None;  // three or more bonus symbols win over scatters
    int featureAmount = 0;                      // the "setMode" amount

    [[nodiscard]] CellRef cell(const LineWin& win, int k) const {  // k = 1..count
        return {k, win.hasWonLines[static_cast<size_t>(k - 1)]};
    }
};

class LineEvaluator {
public:
    explicit LineEvaluator(const SlotDefinition& definition);

    // `bet` is the coins of the current bet level. Reuses `out`'s storage.
    void evaluate(const Window& window, double bet, Evaluation& out) const;
    [[nodiscard]] Evaluation evaluate(const Window& window, double bet) const;
    // The line total in multiples of the bet, and whether a paid run was five long, exactly as
    // evaluate() pays them, without the win records (the machine math's inner loop).
    [[nodiscard]] double lineMultiple(const Window& window, bool& fiveInARow) const;

    // The pay key of a win ("7.7.7.") and the picture of a payline ("lines/22222.png").
    [[nodiscard]] const std::string& paysStr(const LineWin& win) const;
    [[nodiscard]] const std::string& img(int line) const { return pictures_[static_cast<size_t>(line)]; }
    [[nodiscard]] int lineCount() const { return static_cast<int>(lineCells_.size()); }

private:
    template <class Fn>
    void scanLines(const Window& window, Fn&& fn) const;

    int symbols_ = 0;
    // Per position (0 stands for anything outside pics, which never matches).
    std::vector<unsigned char> wild_;
    // Pair tables over positions a, b (index a * stride_ + b): whether a and b match, and what
    // a wild at b becomes next to a on its left (b itself when it is no wild or a never matches).
    size_t stride_ = 0;
    std::vector<unsigned char> match_;
    std::vector<unsigned char> take_;
    std::vector<std::array<double, 3>> pay_;  // runs of 3, 4, 5; negative: no key in `pays`
    std::vector<std::array<std::string, 3>> keys_;
    std::vector<std::array<unsigned short, 5>> lineCells_;  // window cell of each column
    std::vector<Payline> lines_;
    std::vector<std::string> pictures_;
    std::vector<unsigned char> isBonus_, isScatter_;
};

// Evaluates once without keeping tables (tests, tools); the scene keeps a LineEvaluator.
[[nodiscard]] Evaluation evaluateWindow(const SlotDefinition& definition, const Window& window, double bet);

// --- Win shows -------------------------------------------------------------------------------

enum class WinShow { None, EpicWin, BigWin, FiveInARow };

struct WinShowChoice {
    WinShow kind = WinShow::None;
    double winSize = 0;  // epic: line total - 15 x bet; big: line total - 9 x bet
};

// Epic at 15 x bet or more, big at 9 x bet or more, else five-in-a-row when a payline had one.
[[nodiscard]] WinShowChoice chooseWinShow(double lineTotal, double bet, bool fiveInARow);

// Whether a spin may start a win show: no celebration showing, and the mode is not "bonus",
// or the feature still has spins, or the feature is "moving wilds".
[[nodiscard]] bool winShowsAllowed(bool celebrationShowing, Mode mode, int featureSpins,
                                   Feature feature);

// "epicWin", "bigWin", "fiveInARow", or "".
[[nodiscard]] std::string_view winShowName(WinShow kind);

// The top bar's text when a feature is won: "4X BONUS Good chance for wild" and
// "5X BONUS High chance for wild" on "moving wilds" machines, else "BONUS"; "SCATTER".
[[nodiscard]] std::string_view featureBroadcast(Feature feature, FeatureWon won, int amount);

}  // namespace game::slot_rules
