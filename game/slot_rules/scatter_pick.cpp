/*
 * Builds the boxes of one stage, and plays the stages in turn until a wrong box, an empty stage or
 * the last stage ends the run. Both functions draw from the caller's generator, so changing the
 * order of draws (cells, shuffle, pick) changes the outcome for a given seed.
 */
#include "game/slot_rules/scatter_pick.h"

#include <algorithm>
#include <numeric>

#include "game/slot_rules/shuffle.h"

namespace game::slot_rules {

std::vector<ScatterBox> scatterStageBoxes(int stage, int scatters, int candidates, double bet, Rng& rng) {
    scatters = std::max(scatters, 0);
    candidates = std::max(candidates, 0);
    std::vector<int> cells(static_cast<size_t>(scatters));
    std::iota(cells.begin(), cells.end(), 0);
    // nS - 2 of the other cells, each drawn uniformly from those not yet taken.
    std::vector<int> pool(static_cast<size_t>(candidates));
    // Candidates are numbered after the scatter cells: with 3 scatters the pool starts at 3.
    std::iota(pool.begin(), pool.end(), scatters);
    for (int added = scatterBoxesAdded(scatters, candidates); added > 0; --added) {
        std::uniform_int_distribution<size_t> pick(0, pool.size() - 1);
        const size_t at = pick(rng);
        cells.push_back(pool[at]);
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(at));
    }
    shuffleInPlace(cells, rng);
    const int wrong = scatterWrongBoxes(stage, scatters, static_cast<int>(cells.size()));
    std::vector<ScatterBox> boxes;
    boxes.reserve(cells.size());
    int j = 0;
    for (size_t k = 0; k < cells.size(); ++k) {
        // The cells are already shuffled, so marking the first ones wrong is a random choice; j
        // advances on the others alone.
        const bool isWrong = static_cast<int>(k) < wrong;
        boxes.push_back({cells[k], isWrong, isWrong ? 0 : scatterBoxWorth(++j, bet, stage)});
    }
    return boxes;
}

double playScatterPick(int scatters, int candidates, double bet, Rng& rng) {
    double total = 0;
    for (int stage = 1; stage <= kScatterStages; ++stage) {
        const auto boxes = scatterStageBoxes(stage, scatters, candidates, bet, rng);
        if (boxes.empty()) break;
        std::uniform_int_distribution<size_t> pick(0, boxes.size() - 1);
        const ScatterBox& box = boxes[pick(rng)];
        // A wrong box ends the game but keeps the total so far.
        if (box.wrong) break;
        total += box.value;
    }
    return total;
}

}  // namespace game::slot_rules
