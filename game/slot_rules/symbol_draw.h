#pragma once
// Drawing symbols for the reels: the weighted draw `drawSymbol` and the symbol choice of
// `addCell` with its five rejection rules, as pure functions of the definition, the column's
// cells, the current mode and a random generator.
#include <optional>
#include <random>
#include <span>
#include <string_view>
#include <vector>

#include "game/slot_rules/game_modes.h"
#include "game/slot_rules/slot_definition.h"

namespace game::slot_rules {

using Rng = std::mt19937_64;

// Rolls 1..100 and takes the bucket of the largest reference below the roll, then one entry of
// that bucket uniformly. Returns the symbol's 1-based position in `pics`.
// Needs a definition that passed checkDefinition (a reference 0, no empty bucket).
[[nodiscard]] int drawSymbol(const SlotDefinition& definition, Rng& rng);

struct CellRequest {
    Mode mode = Mode::Regular;          // the current mode (top of the mode stack)
    int movingWildsOdds = 0;            // the "moving wilds" feature's live oddsForWilds (percent)
    std::optional<int> index;           // index the new cell takes; default: on top (cells + 1)
    std::string_view notsame;           // filename of the cell being replaced, or ""
    std::string_view forced;            // filename to place without drawing, or ""
};

// The symbol of a new cell. `column` holds the position of the symbol each cell shows (its
// `type`), index 1 (the lowest cell) first. With a forced name the symbol with that filename
// that the buckets list; otherwise drawSymbol again and again while a rejection rule holds:
//  1. a scatter, bonus or ruby while one of the three highest cells shows one of those;
//  2. "sticking wilds" bonus: a scatter, or a wild unless uniform(low, high) of the
//     definition's oddsForWilds gives 1;
//  3. a tall symbol while the column has fewer than 3 cells, or the cell `size` places below
//     shows the same filename;
//  4. "moving wilds" bonus: a scatter or bonus, or a wild when a roll 1..100 is at most the
//     feature's live oddsForWilds;
//  5. a "notsame" replacement drawing the replaced filename.
// Definitions on which the rules could refuse every symbol (the checker prevents them) end
// after a bounded number of draws with the first symbol in bucket order that no fixed rule
// refuses, so the reels never hang.
[[nodiscard]] int chooseCellSymbol(const SlotDefinition& definition, std::span<const int> column,
                                   const CellRequest& request, Rng& rng);

// The position of the symbol with this filename among the positions the buckets list
// (largest reference first, bucket order), or nullopt.
[[nodiscard]] std::optional<int> findForcedSymbol(const SlotDefinition& definition, std::string_view filename);

// What a cell shows once tall pictures are laid over the cells below them.
struct Coverage {
    int type = 0;      // position of the symbol showing there
    int winIndex = 0;  // index of the cell whose picture shows there (1-based)
};

// From each cell's own symbol (index 1 first): every tall symbol covers the `size` - 1 cells
// below it with its symbol and its index; higher cells are laid over lower ones.
[[nodiscard]] std::vector<Coverage> tallCoverage(const SlotDefinition& definition, std::span<const int> own);

}  // namespace game::slot_rules
