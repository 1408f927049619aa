/*
 * Creates the run's RoundHistory on first request and keeps it in the context's module state,
 * which also holds the start time that round timestamps are counted from.
 */
#include "game/core/history/run_history.h"

#include <cmath>

#include "engine/time/clock.h"
#include "game/core/context/context.h"

namespace game::history {

RoundHistory& roundHistory(Context& context) {
    RunHistory& run = context.moduleState<RunHistory>();
    if (!run.history) {
        const auto& docs = context.services.documents;
        run.history = std::make_unique<RoundHistory>(docs.empty() ? std::filesystem::path() : docs / fileName);
        run.history->load();
    }
    return *run.history;
}

std::int64_t roundTime(Context& context) {
    // Rounded down: startSeconds 0 and a clock at 2999 ms give 2.
    return context.moduleState<RunHistory>().startSeconds +
           static_cast<std::int64_t>(std::floor(context.services.clock.nowMs() / 1000));
}

}  // namespace game::history
