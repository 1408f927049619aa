#pragma once
// The wiring of a headless qe::App into the game's services, shared by the game's test fixtures
// and benchmarks: headless options, the services of the App, fresh globals from a seed, and the
// stop that cancels what the game left running. Each fixture calls them in the order it needs.
// Kept free of GoogleTest so benchmarks can use it too.
#include <cstdint>
#include <string>
#include <utility>

#include "engine/app/app.h"
#include "game/core/anim/timers.h"
#include "game/core/anim/transitions.h"
#include "game/core/app_access.h"
#include "game/core/audio/sounds.h"
#include "game/core/bus/event_bus.h"
#include "game/core/globals.h"

namespace game::test {

// Options of a headless App with its own documents and temporary folders; `assetsDir` may be
// empty (the App's default).
[[nodiscard]] inline qe::AppOptions headlessOptions(const std::string& documentsDir, const std::string& tempDir,
                                                    const std::string& assetsDir = {}) {
    qe::AppOptions o;
    o.headless = true;
    o.documentsDir = documentsDir;
    o.tempDir = tempDir;
    if (!assetsDir.empty()) o.assetsDir = assetsDir;
    return o;
}

// Installs servicesOf(app, tempDir) as the game's services.
inline void useApp(qe::App& app, std::string tempDir) { setApp(servicesOf(app, std::move(tempDir))); }

// Globals as at start-up, drawing from a generator seeded with `seed`.
inline void freshGlobals(std::uint64_t seed) {
    resetGlobals();
    globals().rng.seed(seed);
}

// Cancels the game's timers and transitions still running.
inline void cancelRunning() {
    timers::cancelAll();
    transitions::cancelAll();
}

// Forgets the runtime listeners and the loaded sounds.
inline void forgetListenersAndSounds() {
    creator::removeAllRuntimeListeners();
    sounds::reset();
}

}  // namespace game::test
