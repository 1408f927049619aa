#pragma once
// Reel timing and stop sounds that follow from the definition alone: when each column is told
// to stop, how long a stop request waits, the anticipation slow-down after two bonus or scatter
// symbols, where a stopping cell comes to rest, and which stop sound a column plays.
#include <span>
#include <string_view>

#include "game/slot_rules/slot_definition.h"

namespace game::slot_rules {

// ms after the spin starts at which column c (1-based) is told to stop:
// stopDelay + (c - 1) x stopSpeed.
[[nodiscard]] double columnStopTime(const MachineOptions& options, int column);

// Delay of a stop request (stop button or a touch on the column): afterStopButtonDelayTime once
// the column has moved at least pxToSpinBeforeStop points, else defaultStopButtonDelayTime.
[[nodiscard]] double stopRequestDelay(const MachineOptions& options, double totMovement);

// Whether the stop of column c starts (or renews) the anticipation: two or more bonus or two or
// more scatter symbols counted in columns 1..c, and c < 5; on machines with more than five
// columns also c > 5 while fewer than four columns are at rest or stopping. Never for c = 5.
[[nodiscard]] bool anticipationStarts(int bonusCount, int scatterCount, int column, int columnsAmount,
                                      int columnsRestingOrStopping);

// ms after column `stopped` came to rest at which the later column j is stopped under
// anticipation: A + A x 0.2 x (j - stopped), A = reelBonusSpinAnticipationTime.
[[nodiscard]] double anticipationDelay(const MachineOptions& options, int stopped, int later);

// The column-coordinate top at which a cell at top y comes to rest when its column stops: the
// next row position below it (a cell exactly on a row position goes one row further).
[[nodiscard]] double nextStopPosition(double y, double rowStep);

// Row (1 = top) of the window a cell at column-coordinate top y stands in, or 0 outside.
[[nodiscard]] int windowRow(const MachineOptions& options, double y);

inline constexpr std::string_view kReelStop = "reel_stop";
inline constexpr std::string_view kBonusStop = "scatter_wild_bonus1";
inline constexpr std::string_view kScatterStop = "scatter_wild_bonus2";

// Sound of column c coming to rest while every column plays its own: the first counted
// "bonus" or "scatter" of the column (in cell order) chooses its sound, else "reel_stop".
// `counted` holds the kinds of the column's counted window symbols in cell order.
[[nodiscard]] std::string_view columnStopSound(std::span<const SymbolKind> counted);

// A counted symbol seen while scanning the window after the stop button was used.
struct ScannedSymbol {
    SymbolKind kind = SymbolKind::Ordinary;
    bool columnSpinning = false;  // its column has not yet settled
};

// After the stop button the last column alone makes a sound: scanning columns left to right
// and cells in order, the first moment three or more bonus symbols (one of them in a column
// still spinning) have been counted gives "scatter_wild_bonus1", the same for scatters
// "scatter_wild_bonus2" (bonus is tested first); "" when neither happens. "reel_stop" plays
// after it either way.
[[nodiscard]] std::string_view stopButtonFeatureSound(std::span<const ScannedSymbol> scanned);

}  // namespace game::slot_rules
