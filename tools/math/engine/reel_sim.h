#pragma once
// The machine's columns as the slot scene keeps them, without pictures: each column's cells in
// index order (1 = the lowest) with their own symbol, the symbol showing at them and their row
// position, moved row by row as the frame step moves them. A cell that reaches the line below
// the window is removed and a new one is drawn on top with the game's own chooseCellSymbol, so
// a spin draws the same cells, in the same order, as the scene does.
#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

#include "game/slot_rules/line_evaluator.h"
#include "game/slot_rules/slot_definition.h"
#include "game/slot_rules/symbol_draw.h"

namespace machine_math {

namespace rules = game::slot_rules;

struct SimCell {
    int own = 0;          // position in pics drawn for the cell itself
    int type = 0;         // position showing at it (a tall picture above may cover it)
    int row = 0;          // row position: top / (picsSize + spaceY)
    bool frozen = false;  // a held wild that stays put through a bonus spin
    bool held = false;    // in the held-wild registry
};

// The draw conditions of the current mode (the CellRequest's mode fields).
struct DrawMode {
    rules::Mode mode = rules::Mode::Regular;
    int movingWildsOdds = 0;
};

class SimColumn {
public:
    // The 12 cells the scene builds a column with, drawn in regular mode.
    void build(const rules::SlotDefinition& d, int firstRow, rules::Rng& rng);

    // Moves every cell that is not frozen `rows` rows down. With `stops`, the cells come to rest
    // at the end (the one landing on the delete line stays); without (the moving wilds' step),
    // every cell reaching the line is removed.
    void move(const rules::SlotDefinition& d, int rows, int deleteRow, bool stops, const DrawMode& mode,
              rules::Rng& rng);

    // Replaces the cell at list position k (0-based) as swap(index, notsame or forced) does.
    void replace(const rules::SlotDefinition& d, size_t k, std::string_view notsame, std::string_view forced,
                 const DrawMode& mode, rules::Rng& rng);

    [[nodiscard]] std::vector<SimCell>& cells() { return cells_; }
    [[nodiscard]] const std::vector<SimCell>& cells() const { return cells_; }

    // Recomputes every `type` from the own symbols, as the scene's renumbering does.
    void renumber(const rules::SlotDefinition& d);

private:
    void addCell(const rules::SlotDefinition& d, const DrawMode& mode, rules::Rng& rng);

    std::vector<SimCell> cells_;
    std::vector<int> shown_;  // scratch: the types in index order
};

}  // namespace machine_math
