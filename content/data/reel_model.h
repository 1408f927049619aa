#pragma once
// A machine's reels and paylines without a screen, for the return estimate: each column is an
// endless stream of cells drawn as the slot scene draws them, and a window is read from it after
// every spin. Symbols are referred to by their 0-based position in `pics`.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/common/rng.h"
#include "game/slot_rules/line_evaluator.h"

namespace content::data {

class ReelModel {
public:
    static constexpr int kColumns = 5;
    static constexpr int kMaxRows = 6;
    static constexpr int kNone = -1;

    // How new cells are drawn: regular play, or the bonus spins of a wild feature.
    enum class DrawMode { Regular, StickingWilds, MovingWilds };

    explicit ReelModel(const nlohmann::json& levelEntry);

    // What stands in the window: symbol position per column and row (row 0 the top).
    using Window = std::array<std::array<int, kMaxRows>, kColumns>;

    // Spins every column on (a fresh stretch of cells) and reads the window. Positions marked in
    // `held` keep the wild they hold.
    void spin(common::Rng& rng, DrawMode mode, Window& window, const Window* held = nullptr);
    // Moves every column down one row: the bottom row leaves, a cell from above enters the top.
    void step(common::Rng& rng, DrawMode mode, Window& window);

    // Sum of the pay multipliers of every payline of the window (in bets) and whether any paid
    // run was five long, evaluated by the game's own line rules.
    [[nodiscard]] double linePays(const Window& window, bool* fiveRun = nullptr) const;
    [[nodiscard]] int count(const Window& window, int symbol) const;

    [[nodiscard]] int rows() const { return rows_; }
    [[nodiscard]] int wild() const { return wild_; }
    [[nodiscard]] int bonus() const { return bonus_; }
    [[nodiscard]] int scatter() const { return scatter_; }
    [[nodiscard]] int movingWildOdds() const { return movingOdds_; }
    void setMovingWildOdds(int percent) { movingOdds_ = percent; }

private:
    struct Cell {
        int own = kNone;    // the symbol drawn for this cell
        int shown = kNone;  // the symbol showing at it (a tall picture above may cover it)
    };
    struct Bucket {
        int reference = 0;
        std::vector<int> symbols;
    };

    [[nodiscard]] int drawSymbol(common::Rng& rng) const;
    [[nodiscard]] bool special(int symbol) const;
    void addCell(common::Rng& rng, int column, DrawMode mode);
    void readWindow(Window& window) const;

    int rows_ = 3;
    std::vector<std::string> names_;
    std::vector<int> sizes_;
    std::vector<Bucket> buckets_;  // references descending
    std::optional<game::slot_rules::LineEvaluator> evaluator_;  // set once the definition is read
    mutable game::slot_rules::Evaluation evaluation_;           // reused by every linePays
    int wild_ = kNone, bonus_ = kNone, scatter_ = kNone, ruby_ = kNone;
    int stickLow_ = 1, stickHigh_ = 1;
    int movingOdds_ = 0;
    std::array<std::vector<Cell>, kColumns> columns_;
};

}  // namespace content::data
