/*
 * Holds one shared AppServices, built empty on the first call of app() and replaced whole by
 * setApp; servicesOf fills one with pointers borrowed from a qe::App, which must outlive them.
 */
#include "game/core/app_access.h"

#include "engine/app/app.h"

namespace game {

AppServices& app() {
    static AppServices services;
    return services;
}

void setApp(AppServices services) { app() = std::move(services); }

AppServices servicesOf(qe::App& app, std::string tempDir) {
    AppServices s;
    s.clock = &app.clock();
    s.stage = &app.stage();
    s.input = &app.input();
    s.timers = &app.timers();
    s.tweens = &app.tweens();
    s.audio = &app.audio();
    s.tempDir = std::move(tempDir);
    return s;
}

}  // namespace game
