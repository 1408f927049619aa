#include "game/core/context/context.h"

namespace game {

namespace {
std::uint64_t seedOf(std::optional<std::uint64_t> seed) { return seed ? *seed : std::random_device{}(); }
}  // namespace

Context::Context(Services s, settings::Settings cfg, std::optional<std::uint64_t> seed)
    : services(std::move(s)),
      settings(std::move(cfg)),
      rng(seedOf(seed)),
      screen{services.stage, services.input, services.px},
      timers(services.timers),
      transitions(services.tweens, screen),
      animations(transitions),
      shakes(transitions),
      sounds(services.audio, services.temporary, globals),
      alerts(services.alert),
      saves(services.documents, rng, globals),
      wallet(globals, saves, bus),
      network(services.http, alerts, settings, globals) {
    globals.px = services.px;
}

}  // namespace game
