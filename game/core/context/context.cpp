/*
 * Builds the shared context from the given services and carries the preferences between the
 * documents folder and the modules that obey them. Construction picks a seed, wires the modules to
 * one another, then settles and applies the preferences. With an empty documents path no
 * preferences are read or written.
 */
#include "game/core/context/context.h"

#include "engine/core/log.h"

namespace game {

namespace {
std::uint64_t seedOf(std::optional<std::uint64_t> given) {
    if (given) return *given;
    std::random_device device;
    // One draw fills the upper 32 bits, the other the lower: 1 above and 2 below give 0x100000002.
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}
}  // namespace

// Members are built in the header's order, not this list's, so one passed to another must be
// declared before it there.
Context::Context(Services s, settings::Settings cfg, std::optional<std::uint64_t> runSeed,
                 std::optional<preferences::Preferences> chosen)
    : services(std::move(s)),
      settings(std::move(cfg)),
      seed(seedOf(runSeed)),
      rng(this->seed),
      reelStreams(this->seed),
      screen{services.stage, services.input, services.px},
      timers(services.timers),
      transitions(services.tweens, screen),
      animations(transitions),
      shakes(transitions),
      sounds(services.audio, services.temporary, globals),
      alerts(services.alert),
      saves(services.documents, rng, globals.appdata, globals.appinfo),
      wallet(globals, saves, bus),
      network(services.http, alerts, settings, globals) {
    globals.px = services.px;
    // Given preferences win over the file; with neither, the defaults stay.
    if (chosen) preferences = std::move(*chosen);
    else if (!services.documents.empty())
        preferences = preferences::loadPreferences(services.documents / preferences::fileName);
    applyPreferences();
    openCoinStore = [] { qe::log::info("coin store: not available"); };
}

void Context::applyPreferences() {
    sounds.setLevels({preferences.masterVolume, preferences.musicVolume, preferences.effectsVolume});
    shakes.setReducedMotion(preferences.reducedMotion);
}

bool Context::savePreferences() {
    if (services.documents.empty()) return true;
    return preferences::savePreferences(services.documents / preferences::fileName, preferences);
}

}  // namespace game
