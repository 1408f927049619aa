#pragma once
// Everything the game needs from the App, set up once in the executable: the game's context
// (records, bus, timers, sounds, alerts, wallet, server requests) on the App's services and the
// stand-ins for the platform services, the reel-mask drawing, the event log, the sounds and
// start-up's hooks.
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/browser.h"
#include "engine/platform/sandbox_store.h"
#include "engine/render/surface_prefetch.h"
#include "game/core/boot/boot.h"
#include "game/core/context/app_services.h"
#include "game/store/promotion.h"

namespace qe {
class App;
}

namespace game::program {

// The picture shown from the first frame until the loading scene covers it.
inline constexpr const char* kSplashImage = "loading_bg.png";

class GameServices {
public:
    // `preferences` are the player's, read by the program before it opened the window.
    GameServices(qe::App& app, settings::Settings settings, preferences::Preferences preferences);
    // Ends the scenes first: they work on the context, which goes with this object.
    ~GameServices();
    GameServices(const GameServices&) = delete;
    GameServices& operator=(const GameServices&) = delete;

    [[nodiscard]] Context& context() { return *context_; }
    // Start-up's hooks, filled but for the splash and the scene change, which the executable
    // decides.
    [[nodiscard]] boot::Services& boot() { return boot_; }
    [[nodiscard]] store::Promotion& promotion() { return *promotion_; }
    // Hands start-up's preloaded pictures (the machines' buttons, win and bonus pictures) to the
    // decoding workers; called once a scene that can lead to a machine is up. Later preloads
    // go straight to the workers.
    void startPreloads();
    // Decodes a picture file ahead on the workers, into the picture cache; one that is not on
    // disk (its package not fetched yet) is left for later.
    void prefetch(const std::string& file);

private:
    qe::App& app_;
    Standins standins_;
    std::unique_ptr<qe::Browser> browser_;
    std::unique_ptr<Context> context_;
    std::unique_ptr<qe::SandboxStore> store_;
    std::unique_ptr<store::Promotion> promotion_;
    boot::Services boot_;
    // Start-up's preloaded pictures, queued until startPreloads: the first frames need only the
    // splash, which is decoded from the start.
    std::vector<std::string> preloads_;
    bool preloadsStarted_ = false;
    // The pictures' decoding; goes first, its workers giving up what they decode.
    qe::SurfacePrefetch prefetch_;
};

// Registers the scene "slot".
void registerMachineScene(qe::App& app, Context& context);

}  // namespace game::program
