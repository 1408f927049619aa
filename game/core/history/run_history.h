#pragma once
// The round history of a run, shared by every visit to a machine: read from the documents
// folder at first use, and the time a round is stamped with.
#include <cstdint>
#include <memory>

#include "game/core/history/round_history.h"

namespace game {
class Context;
}

namespace game::history {

struct RunHistory {
    std::unique_ptr<RoundHistory> history;
    // Seconds since 1970 at which the game's clock stood at 0: the program sets it once at its
    // start; tests leave it at 0, so rounds are stamped with the virtual time alone.
    std::int64_t startSeconds = 0;
};

// The run's history (loaded from "history.json" in the documents folder the first time; kept in
// memory only without a documents folder).
[[nodiscard]] RoundHistory& roundHistory(Context& context);
// Now, in seconds since 1970: the start of the run and the game's clock since then.
[[nodiscard]] std::int64_t roundTime(Context& context);

}  // namespace game::history
