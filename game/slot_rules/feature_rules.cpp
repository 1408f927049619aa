/*
 * Stateless arithmetic for the wild features and the scatter pick game; spin count, mode stack and
 * stage all come from the caller. The two box counts are clamped between zero and what exists.
 */
#include "game/slot_rules/feature_rules.h"

#include <algorithm>
#include <cmath>

namespace game::slot_rules {

// With 10 spins in the definition, five bonus symbols give 10 + 5 x 2 = 20.
int stickingWildsSpinsWon(const SlotDefinition& definition, int bonusSymbols) {
    return definition.modes.bonus.spins + 5 * (bonusSymbols - 3);
}

int movingWildsOdds(const SlotDefinition& definition, int bonusSymbols) {
    return definition.modes.bonus.oddsForWildsPercent.value_or(0) + (bonusSymbols - 3) * 5;
}

std::string spinsLeftText(int spins) {
    return std::to_string(spins) + (spins == 1 ? " spin" : " spins") + " left";
}

bool stickingWildsBonusOver(const ModeStack& modes, int spins) {
    return modes.second() == Mode::Bonus && spins == 0;
}

MovingWildsStep movingWildsStep(int spins, int wildsInWindow) {
    // Tested before the wild count, so one spin with an empty window gives Stay, not End.
    if (spins == 1) return MovingWildsStep::Stay;
    return wildsInWindow > 0 ? MovingWildsStep::Step : MovingWildsStep::End;
}

double movingWildsStepPerFrame(const MachineOptions& options) { return options.spinSpeed * 0.25; }

int scatterBoxesAdded(int scatterSymbols, int candidateCells) {
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires.
    return std::clamp(scatterSymbols - 2, 0, std::max(candidateCells, 0));
}

int scatterWrongBoxes(int stage, int scatterSymbols, int boxes) {
    int wrong = 0;
    if (stage <= 1) wrong = 0;
    else if (stage == 2) wrong = scatterSymbols - 2;
    else if (stage <= 4) wrong = scatterSymbols - 1;
    else if (stage <= 6) wrong = scatterSymbols;
    else wrong = scatterSymbols + 1;
    return std::clamp(wrong, 0, std::max(boxes, 0));
}

double scatterBoxWorth(int j, double bet, int stage) {
    return std::floor(j * bet * stage);
}

}  // namespace game::slot_rules
