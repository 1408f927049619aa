#pragma once
// The held-wild registry of the two wild features: which wilds stay in place through a bonus
// spin. `wildsRefByY` finds a held wild by its column and its column-coordinate top,
// `wildsRefByN` by its column and its index in the column's cells (1 = lowest). Indexes change
// when a column removes a cell at the bottom, so the scene renumbers the registry then; tops
// don't change, since held wilds don't move.
#include <cstddef>
#include <map>
#include <span>
#include <vector>

namespace game::slot_rules {

struct HeldWild {
    int index = 0;    // index of the held cell in its column (1 = lowest)
    double top = 0;   // its column-coordinate top
};

// What a window cell stands for when a wild feature's bonus evaluates the window.
enum class HeldEntry {
    Normal,     // the cell's own entry
    Held,       // the held wild standing there (marked old)
    Behind,     // another cell that came to rest behind a held wild: no entry
    NewlyHeld,  // a wild that becomes held now (marked new)
};

class HeldWilds {
public:
    using ByY = std::map<int, std::map<double, HeldWild>>;  // column -> top -> wild
    using ByN = std::map<int, std::map<int, HeldWild>>;     // column -> index -> wild

    [[nodiscard]] const ByY& wildsRefByY() const { return byY_; }
    [[nodiscard]] const ByN& wildsRefByN() const { return byN_; }

    [[nodiscard]] bool holdsIndex(int column, int index) const;
    [[nodiscard]] const HeldWild* at(int column, double top) const;
    [[nodiscard]] std::size_t count() const;
    [[nodiscard]] bool empty() const { return count() == 0; }
    // The held wilds of a column, lowest index first.
    [[nodiscard]] std::vector<HeldWild> inColumn(int column) const;

    void hold(int column, int index, double top);
    // Both maps emptied, for every column.
    void clear();
    // Rebuilds one column's two maps from its held cells as they stand now; the other columns
    // are not touched.
    void rebuildColumn(int column, std::span<const HeldWild> held);
    // The column removed the cell at `removedIndex` and renumbered the cells above it: every
    // held wild above moves down one index. A held wild at the removed index is dropped.
    void afterRemoval(int column, int removedIndex);

    // The evaluation's rule for one window cell of column `column` at `top`: with a held wild
    // there, the cell is that wild when it is the held cell itself (`shownIndex`, the index of
    // the cell whose picture shows there, equals the held index) and nothing otherwise. Without
    // one, a cell showing a wild becomes held under `shownIndex`.
    HeldEntry admit(int column, double top, int shownIndex, bool showsWild);

private:
    ByY byY_;
    ByN byN_;
};

}  // namespace game::slot_rules
