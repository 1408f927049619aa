#pragma once
// One stage of the scatter pick game as a pure draw: which window cells become boxes, which
// boxes are wrong and what the others are worth. The scene lays the boxes out; the math tool
// plays them with a player who picks uniformly.
#include <vector>

#include "game/slot_rules/feature_rules.h"
#include "game/slot_rules/symbol_draw.h"

namespace game::slot_rules {

struct ScatterBox {
    // The box's cell, counted over the scatter cells first (0 .. nS - 1, column by column in
    // cell order) and then the other window cells (nS ..), in the order the caller listed them.
    int cell = 0;
    bool wrong = false;
    double value = 0;  // floor(j x bet x stage) for the j-th valued box; 0 for a wrong box
};

// Stage `stage` (1..10) with `scatters` scatter cells and `candidates` other window cells:
// the scatter cells, nS - 2 candidates drawn uniformly without repetition, shuffled with the
// game's shuffle; the first scatterWrongBoxes(...) are wrong, the rest worth j x bet x stage
// for j = 1, 2, 3 ... in shuffled order.
[[nodiscard]] std::vector<ScatterBox> scatterStageBoxes(int stage, int scatters, int candidates, double bet,
                                                        Rng& rng);

// The pick game played to its end by a player who picks a box uniformly at every stage:
// the sum of the picks, in coins.
[[nodiscard]] double playScatterPick(int scatters, int candidates, double bet, Rng& rng);

}  // namespace game::slot_rules
