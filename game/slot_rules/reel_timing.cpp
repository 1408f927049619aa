/*
 * Turns machine options, symbol counts and positions into delays, rest positions, window rows and
 * sound names. The functions keep no state between calls, so they can be used in any order. Of the
 * two sound functions, one looks at a single column's symbols, while the other counts across a
 * whole scan.
 */
#include "game/slot_rules/reel_timing.h"

#include <cmath>

namespace game::slot_rules {

double columnStopTime(const MachineOptions& o, int column) {
    return o.stopDelay + (column - 1) * o.stopSpeed;
}

double stopRequestDelay(const MachineOptions& o, double totMovement) {
    return totMovement >= o.pxToSpinBeforeStop ? o.afterStopButtonDelayTime : o.defaultStopButtonDelayTime;
}

bool anticipationStarts(int bonusCount, int scatterCount, int column, int columnsAmount,
                        int columnsRestingOrStopping) {
    if (bonusCount < 2 && scatterCount < 2) return false;
    if (column == 5) return false;
    if (column < 5) return true;
    return columnsAmount > 5 && columnsRestingOrStopping < 4;
}

double anticipationDelay(const MachineOptions& o, int stopped, int later) {
    const double a = o.reelBonusSpinAnticipationTime;
    // With a = 1000 the next column waits 1200 ms and the one after it 1400 ms.
    return a + a * 0.2 * (later - stopped);
}

double nextStopPosition(double y, double rowStep) {
    return std::floor(y / rowStep) * rowStep + rowStep;
}

int windowRow(const MachineOptions& o, double y) {
    if (y < o.topYLimit || y > o.bottomYLimit) return 0;
    const double step = o.rowStep();
    // The 1e-9 stops a rounding error in the division from pushing ceil one row too far. With step
    // 100 and topYLimit -100, first is -100 and y = 100 is row 3.
    const double first = std::ceil(o.topYLimit / step - 1e-9) * step;
    return static_cast<int>(std::lround((y - first) / step)) + 1;
}

std::string_view columnStopSound(std::span<const SymbolKind> counted) {
    for (SymbolKind k : counted) {
        if (k == SymbolKind::Bonus) return kBonusStop;
        if (k == SymbolKind::Scatter) return kScatterStop;
    }
    return kReelStop;
}

std::string_view stopButtonFeatureSound(std::span<const ScannedSymbol> scanned) {
    int bonus = 0, scatter = 0;
    bool bonusSpinning = false, scatterSpinning = false;
    for (const ScannedSymbol& s : scanned) {
        if (s.kind == SymbolKind::Bonus) {
            ++bonus;
            // Once set it stays set, so the third bonus may itself stand in a settled column.
            bonusSpinning = bonusSpinning || s.columnSpinning;
        } else if (s.kind == SymbolKind::Scatter) {
            ++scatter;
            scatterSpinning = scatterSpinning || s.columnSpinning;
        } else {
            continue;
        }
        if (bonusSpinning && bonus >= 3) return kBonusStop;
        if (scatterSpinning && scatter >= 3) return kScatterStop;
    }
    return "";
}

}  // namespace game::slot_rules
