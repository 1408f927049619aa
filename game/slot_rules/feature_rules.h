#pragma once
// The counting rules of the features won on the reels: the spins and wild odds of the two wild
// features, the top bar's spin count, and the boxes of the scatter pick game.
#include <string>

#include "game/slot_rules/game_modes.h"
#include "game/slot_rules/slot_definition.h"

namespace game::slot_rules {

// "sticking wilds": spins granted for n bonus symbols: the definition's spins + 5 x (n - 3).
[[nodiscard]] int stickingWildsSpinsWon(const SlotDefinition& definition, int bonusSymbols);

// "moving wilds": the feature's live oddsForWilds once the moving wilds start:
// the definition's percentage + 5 x (n - 3).
[[nodiscard]] int movingWildsOdds(const SlotDefinition& definition, int bonusSymbols);

// The top bar during sticking-wilds spins: "3 spins left", "1 spin left".
[[nodiscard]] std::string spinsLeftText(int spins);

// Whether the bonus of a wild feature is over at the end of an evaluation: the entry above
// regular is "bonus" and no spin is left. (When the current mode is "scatter", a scatter won on
// the last bonus spin, the bonus ends after that feature's window.)
[[nodiscard]] bool stickingWildsBonusOver(const ModeStack& modes, int spins);

// The moving wilds' step decision after a bonus spin's evaluation.
enum class MovingWildsStep {
    Stay,  // `spins` is exactly 1: the wilds stay where they are for the next spin
    End,   // no wild stands in the window: the feature ends
    Step,  // every cell moves down one row, then the wilds in the window are held again
};
[[nodiscard]] MovingWildsStep movingWildsStep(int spins, int wildsInWindow);

// How far the moving wilds step each frame: a quarter of the spin speed, in points.
[[nodiscard]] double movingWildsStepPerFrame(const MachineOptions& options);

// --- Scatter pick game (stages 1 to 10) --------------------------------------------------------

inline constexpr int kScatterStages = 10;

// Boxes added to the nS scatter boxes: nS - 2, as far as the window has other cells for them.
[[nodiscard]] int scatterBoxesAdded(int scatterSymbols, int candidateCells);

// Wrong boxes at a stage: 0 at stage 1, nS - 2 at 2, nS - 1 at 3-4, nS at 5-6, nS + 1 at 7-10,
// never more than there are boxes.
[[nodiscard]] int scatterWrongBoxes(int stage, int scatterSymbols, int boxes);

// Worth of the j-th valued box (j from 1) at a stage: floor(j x bet x stage).
[[nodiscard]] double scatterBoxWorth(int j, double bet, int stage);

}  // namespace game::slot_rules
