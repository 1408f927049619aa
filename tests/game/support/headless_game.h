#pragma once
// The game's context on a headless qe::App, built as the program builds it, shared by the game's
// test fixtures and benchmarks: headless options, the context from a seed on the App's
// services and the stand-ins, and the stop that ends the scenes and cancels what the game left
// running before the context goes. Kept free of GoogleTest so benchmarks can use it too.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "engine/app/app.h"
#include "game/core/context/app_services.h"
#include "game/core/context/context.h"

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

// A game context on an App. Stop it before the App goes.
struct HeadlessGame {
    Standins standins;
    std::unique_ptr<Context> context;
    qe::App* app = nullptr;

    // The context on `app`'s services, drawing from a generator seeded with `seed`; alerts go to
    // the App's dialogs unless `alert` is given.
    Context& start(qe::App& a, std::uint64_t seed, settings::Settings settings = {}, creator::AlertDialog alert = {}) {
        app = &a;
        context = std::make_unique<Context>(servicesOf(a, standins, std::move(alert)), std::move(settings), seed);
        return *context;
    }

    // Ends the scenes, cancels the game's timers and transitions still running and drops the
    // context.
    void stop() {
        if (!context) return;
        if (app) app->scenes().removeAll();
        context->timers.cancelAll();
        context->transitions.cancelAll();
        context.reset();
    }
};

}  // namespace game::test
