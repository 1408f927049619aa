/*
 * Models one reel column as a list of cells, lowest first, that moves down row by row while cells
 * leaving at the bottom are replaced by new ones on top. Each cell keeps the symbol it drew in own
 * and the one showing there in type, which differ under a taller picture. Draws depend on the
 * shown types, so these must be current before each draw.
 */
#include "tools/math/engine/reel_sim.h"

#include <algorithm>

namespace machine_math {

// Each cell lies a row above the one before: firstRow 2 gives rows 2, 1, 0, -1 and so on.
void SimColumn::build(const rules::SlotDefinition& d, int firstRow, rules::Rng& rng) {
    cells_.clear();
    const DrawMode regular;
    for (int k = 0; k < rules::kCellsPerColumn; ++k) {
        addCell(d, regular, rng);
        cells_.back().row = firstRow - k;
    }
}

// The rule function sees the shown types and a 1-based index for the new cell.
void SimColumn::addCell(const rules::SlotDefinition& d, const DrawMode& mode, rules::Rng& rng) {
    shown_.clear();
    for (const SimCell& c : cells_) shown_.push_back(c.type);
    rules::CellRequest request;
    request.mode = mode.mode;
    request.movingWildsOdds = mode.movingWildsOdds;
    request.index = static_cast<int>(cells_.size()) + 1;
    const int symbol = rules::chooseCellSymbol(d, shown_, request, rng);
    SimCell cell;
    cell.own = cell.type = symbol;
    cell.row = cells_.empty() ? 0 : cells_.back().row - 1;
    cells_.push_back(cell);
    const int size = d.symbol(symbol).size;
    const int n = static_cast<int>(cells_.size());
    // A tall picture covers the cells below it: size 3 at index 9 also sets the type of 8 and 7,
    // while their own symbols stay.
    for (int k = 1; k < size && n - 1 - k >= 0; ++k) cells_[static_cast<size_t>(n - 1 - k)].type = symbol;
}

// Goes from the lowest cell up, so where pictures overlap the higher one wins.
void SimColumn::renumber(const rules::SlotDefinition& d) {
    for (SimCell& c : cells_) c.type = c.own;
    for (size_t k = 0; k < cells_.size(); ++k) {
        const int size = d.symbol(cells_[k].own).size;
        for (int s = 1; s < size && k >= static_cast<size_t>(s); ++s) cells_[k - static_cast<size_t>(s)].type = cells_[k].own;
    }
}

// Every removal is paired with one draw, so the cell count stays constant. Frozen cells neither
// move nor leave.
void SimColumn::move(const rules::SlotDefinition& d, int rows, int deleteRow, bool stops, const DrawMode& mode,
                     rules::Rng& rng) {
    for (int step = 1; step <= rows; ++step) {
        const bool last = stops && step == rows;
        for (SimCell& c : cells_)
            if (!c.frozen) ++c.row;
        // A cell resting on the delete line goes in the step's first frame, one arriving there
        // at its last; within a frame the cells are walked highest first. Cells drawn now
        // stand above the others and are not walked again.
        for (int pass = 0; pass < 2; ++pass) {
            for (size_t k = cells_.size(); k-- > 0;) {
                if (k >= cells_.size()) continue;
                const SimCell& c = cells_[k];
                if (c.frozen) continue;
                // With deleteRow 3, a cell that was on row 3 is now on 4 and goes in pass 0; one
                // that came from row 2 goes in pass 1, except on a final stopping step, where it
                // stays on the line.
                const bool goes = pass == 0 ? c.row > deleteRow : (c.row == deleteRow && !last);
                if (!goes) continue;
                cells_.erase(cells_.begin() + static_cast<std::ptrdiff_t>(k));
                // Must precede addCell, which reads the shown types for its draw.
                renumber(d);
                addCell(d, mode, rng);
            }
        }
    }
}

// Redraws cell k in place, keeping its row and index; an index out of range does nothing.
void SimColumn::replace(const rules::SlotDefinition& d, size_t k, std::string_view notsame, std::string_view forced,
                        const DrawMode& mode, rules::Rng& rng) {
    if (k >= cells_.size()) return;
    const SimCell old = cells_[k];
    cells_.erase(cells_.begin() + static_cast<std::ptrdiff_t>(k));
    shown_.clear();
    for (const SimCell& c : cells_) shown_.push_back(c.type);
    rules::CellRequest request;
    request.mode = mode.mode;
    request.movingWildsOdds = mode.movingWildsOdds;
    request.index = static_cast<int>(k) + 1;
    request.notsame = notsame;
    request.forced = forced;
    const int symbol = rules::chooseCellSymbol(d, shown_, request, rng);
    SimCell cell = old;
    cell.own = cell.type = symbol;
    cell.held = false;
    cell.frozen = false;
    cells_.insert(cells_.begin() + static_cast<std::ptrdiff_t>(k), cell);
    const int size = d.symbol(symbol).size;
    for (int s = 1; s < size && k >= static_cast<size_t>(s); ++s) cells_[k - static_cast<size_t>(s)].type = symbol;
}

}  // namespace machine_math
