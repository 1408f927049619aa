#pragma once
// How far each column runs in a spin nobody interrupts (no stop button, no touched column),
// counted in whole frames of the 60 Hz step and in rows. The scene's timers fire in the frame
// at or after their due time, after that frame has moved the cells; a column told to stop runs
// on to the next row position below, and a column that comes to rest may push back the stops of
// later columns (the anticipation). The rows a column moves decide how many cells it draws.
#include <array>

#include "game/slot_rules/definition_check.h"
#include "game/slot_rules/slot_definition.h"

namespace game::slot_rules {

inline constexpr double kFrameMs = 1000.0 / 60.0;

// Whole frames from the spin's start until a timer due `ms` later fires.
[[nodiscard]] int framesUntil(double ms);

// Rows a column moves when its stop fires after `framesMoved` frames of motion: it runs on to
// the next row position strictly below (a column exactly on a row position goes one row further).
[[nodiscard]] int rowsForStopFrame(const MachineOptions& options, int framesMoved);

// Frames from the spin's start until a column that moves `rows` rows comes to rest.
[[nodiscard]] int restFrame(const MachineOptions& options, int rows);

// The stops of one spin, column by column. The columns come to rest in order (later columns
// are told to stop later), so the plan is settled one column at a time: read rows(c), land the
// column, report what it counts with rested(c, ...), then read the next column.
class SpinPlan {
public:
    // `startedByInput`: the spin began from a key or a touch, which the frame then moves
    // already; an autoplay timer starts it after the frame's motion.
    explicit SpinPlan(const MachineOptions& options, bool startedByInput = false);

    [[nodiscard]] int rows(int column) const { return rows_[static_cast<size_t>(column - 1)]; }
    [[nodiscard]] int stopFrame(int column) const { return stopFrame_[static_cast<size_t>(column - 1)]; }

    // Column c came to rest with these counted bonus and scatter symbols in its window (counted
    // as the stop sound counts them). Two or more of either in columns 1..c push back the stops
    // of the later columns that have not been told to stop yet.
    void rested(int column, int bonusCounted, int scatterCounted);

    [[nodiscard]] bool anticipated(int column) const { return anticipated_[static_cast<size_t>(column - 1)]; }

private:
    void setStop(int column, int frame);

    const MachineOptions& options_;
    int columns_ = kColumns;
    int offset_ = 0;  // frames of motion before the spin's own timers count
    int bonus_ = 0, scatter_ = 0;
    std::array<int, 16> stopFrame_{};
    std::array<int, 16> rows_{};
    std::array<bool, 16> anticipated_{};
};

}  // namespace game::slot_rules
