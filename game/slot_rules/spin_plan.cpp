/*
 * Turns the columns' stop times in milliseconds into whole frames and rows, and pushes stops back
 * when a landed column triggers the anticipation. The constructor gives each column its first
 * stop; rested then adds to running bonus and scatter totals and may rewrite stops further right.
 * Because the totals accumulate, report a column once, from left to right.
 */
#include "game/slot_rules/spin_plan.h"

#include <algorithm>
#include <cmath>

#include "game/slot_rules/reel_timing.h"

namespace game::slot_rules {

int framesUntil(double ms) {
    if (!(ms > 0)) return 0;
    // The epsilon absorbs floating-point noise, so a timer due after 50 ms fires in frame 3, not
    // 4.
    return static_cast<int>(std::ceil(ms / kFrameMs - 1e-9));
}

int rowsForStopFrame(const MachineOptions& o, int framesMoved) {
    const double step = o.rowStep();
    const double moved = std::max(0, framesMoved) * o.spinSpeed;
    // With a step of 76 and 10 points a frame, 38 frames cover exactly 5 rows, so the result is 6.
    return static_cast<int>(std::floor(moved / step + 1e-9)) + 1;
}

int restFrame(const MachineOptions& o, int rows) {
    return static_cast<int>(std::lround(rows * o.rowStep() / o.spinSpeed));
}

SpinPlan::SpinPlan(const MachineOptions& options, bool startedByInput) : options_(options) {
    columns_ = std::clamp(options.columnsAmount, 1, static_cast<int>(stopFrame_.size()));
    offset_ = startedByInput ? 1 : 0;
    for (int c = 1; c <= columns_; ++c) setStop(c, framesUntil(columnStopTime(options, c)) + offset_);
}

void SpinPlan::setStop(int column, int frame) {
    const auto i = static_cast<size_t>(column - 1);
    stopFrame_[i] = frame;
    rows_[i] = rowsForStopFrame(options_, frame);
}

void SpinPlan::rested(int column, int bonusCounted, int scatterCounted) {
    if (column < 1 || column > columns_) return;
    bonus_ += bonusCounted;
    scatter_ += scatterCounted;
    const int at = restFrame(options_, rows(column));
    // Columns whose stop timer has fired before this frame's motion are resting or stopping.
    int restingOrStopping = 0;
    for (int j = 1; j <= columns_; ++j) restingOrStopping += stopFrame(j) < at;
    if (!anticipationStarts(bonus_, scatter_, column, options_.columnsAmount, restingOrStopping)) return;
    for (int j = column + 1; j <= columns_; ++j) {
        if (stopFrame(j) < at) continue;  // already told to stop
        // Counted from this column's rest frame, which already includes offset_.
        setStop(j, at + framesUntil(anticipationDelay(options_, column, j)));
        anticipated_[static_cast<size_t>(j - 1)] = true;
    }
}

}  // namespace game::slot_rules
