/*
 * Turns a request to gamble into a running game on the stage: it refuses unknown kinds and
 * unusable stakes with null, rounds the stake to an integer and starts the game of that kind.
 */
#include "game/bonusgames/gamble/gamble.h"

#include <cmath>

#include "engine/core/log.h"
#include "game/bonusgames/gamble/gamble_cards.h"
#include "game/bonusgames/gamble/one_out_of_four.h"
#include "game/core/context/context.h"

namespace game::gamble {

qe::Group* makeDouble(Context& context, const std::string& gambleKind, const std::string& mode, double amount) {
    if (gambleKind != "oneOutOfFour" && gambleKind != "cards") return nullptr;
    // NaN would slip through both comparisons, so it needs the separate test; the upper limit
    // keeps llround within 64 bits.
    if (!std::isfinite(amount) || amount < 1 || amount > 1e15) {
        qe::log::warn("gamble: nothing to gamble with a stake of " + std::to_string(amount));
        return nullptr;
    }
    if (mode != "double" && mode != "triple")
        qe::log::warn("gamble: unknown mode \"" + mode + "\"; playing \"double\"");
    // Halves round away from zero, so 2.5 becomes a stake of 3.
    const auto stake = static_cast<std::int64_t>(std::llround(amount));
    if (gambleKind == "cards") return gamble_cards::module(context).setMode(context, mode, stake);
    auto* game = context.services.stage.emplace<OneOutOfFour>(context, mode, stake);
    game->start();
    return game;
}

}  // namespace game::gamble
