#pragma once
// The game's services on a qe::App, built the same way by the program and by the tests that run
// the game on a headless App: the App's engine services, the stand-ins for the platform
// services a desktop lacks, and alerts shown by the App's dialogs.
#include <string>

#include "game/core/context/context.h"
#include "game/core/standins/analytics.h"
#include "game/core/standins/push.h"
#include "game/core/standins/social.h"

namespace qe {
class App;
}

namespace game {

// The stand-ins of the platform services; they must outlive the context that uses them.
struct Standins {
    standins::Analytics analytics;
    standins::Push push;
    standins::Social social;
    standins::GameNetwork gameNetwork;
};

// Shows alerts with the App's dialogs, one log line each so a scripted run sees what the player
// was told.
[[nodiscard]] creator::AlertDialog appAlertDialog(qe::App& app);

// The services of `app`: its clock, stage, input, timers, tweens, audio, HTTP, unzipper, scenes
// and folders, the stand-ins, and `alert` (appAlertDialog(app) when empty).
[[nodiscard]] Services servicesOf(qe::App& app, Standins& standins, creator::AlertDialog alert = {});

}  // namespace game
