#pragma once
// Everything the game needs from the App, set up once in the executable: the shared state's
// device fields, the services the core modules reach (game::app()), server requests, alerts
// through `showAlert`, the reel-mask drawing, the event log, the sounds, the stand-ins for the
// platform services and start-up's hooks. Undone again on destruction (before the App goes).
#include <memory>

#include "engine/platform/browser.h"
#include "game/core/boot/boot.h"
#include "game/core/standins/analytics.h"
#include "game/core/standins/push.h"
#include "game/core/standins/social.h"

namespace qe {
class App;
}

namespace game::program {

class GameServices {
public:
    explicit GameServices(qe::App& app);
    ~GameServices();
    GameServices(const GameServices&) = delete;
    GameServices& operator=(const GameServices&) = delete;

    // Start-up's services, filled but for the splash and the scene change, which the
    // executable decides.
    [[nodiscard]] boot::Services& boot() { return boot_; }
    [[nodiscard]] standins::Social& social() { return social_; }
    [[nodiscard]] standins::Push& push() { return push_; }

private:
    qe::App& app_;
    standins::Analytics analytics_;
    standins::Push push_;
    standins::Social social_;
    standins::GameNetwork gameNetwork_;
    std::unique_ptr<qe::Browser> browser_;
    boot::Services boot_;
};

// Registers the scene "slot": the machine scene when the game is built with it, otherwise a
// plain screen naming the machine with a way back to the lobby.
void registerMachineScene(qe::App& app);

}  // namespace game::program
