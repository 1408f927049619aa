#pragma once
// The draw check: cells drawn one after another on a column by the game's own chooseCellSymbol
// (regular mode), compared with what the weights and the rejection rules imply. Given the
// classes of the column's three highest cells, every draw is an independent pick from the
// weights restricted to what that state allows, so the counts of each state form a multinomial
// sample and their chi-square statistics add up.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/math/engine/machine_sim.h"

namespace machine_math {

struct DrawCheck {
    std::string city;
    bool covered = false;  // false: the machine is outside what the check models
    std::uint64_t draws = 0;
    double chiSquare = 0;
    int degrees = 0;
    double pValue = 1;
    bool impossibleDrawn = false;  // a symbol the rules refuse in its state was drawn
    std::vector<double> observed, implied;  // share of each symbol (index = position)
    [[nodiscard]] bool passed() const { return covered && !impossibleDrawn && pValue >= 0.01; }
};

[[nodiscard]] DrawCheck checkDraws(const Machine& m, std::uint64_t draws, std::uint64_t seed);

// Upper tail of the chi-square distribution with k degrees of freedom at x.
[[nodiscard]] double chiSquareTail(double x, int k);

}  // namespace machine_math
