// The game's executable: reads the flags, sets up the App and the game's services, registers
// the scenes and runs start-up, which hands over to the loading scene and then the lobby (or,
// with --slot CITY, to that machine).
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/display/factory.h"
#include "engine/io/files.h"
#include "engine/platform/browser.h"
#include "game/app/game_services.h"
#include "game/app/install_paths.h"
#include "game/bonusgames/bonus_games.h"
#include "game/core/boot/boot.h"
#include "game/core/context/context.h"
#include "game/core/history/run_history.h"
#include "game/core/preferences/preferences.h"
#include "game/core/scenes/machine_choice.h"
#include "game/core/scenes/scene_change.h"
#include "game/core/settings/settings.h"
#include "game/lobby/lobby_scene.h"
#include "game/lobby/lobby_services.h"
#include "game/slot_rules/slot_definition.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    const std::vector<qe::ExtraFlag> gameFlags = {
        {"assets", "DIR", "folder of the game's own pictures, sounds and fonts"},
        {"server", "URL", "address of the game server (overrides serverBaseUrl of the settings)"},
        {"settings", "FILE", "settings file to use instead of the shipped settings.json"},
        {"slot", "CITY", "open that machine after start-up (a city name, or \"Las Vegas\")"},
        {"version", "", "print the game's version and exit"},
    };
    qe::AppOptions options = qe::parseAppOptions(argc, argv, gameFlags);
    if (options.help) {
        std::fputs(qe::appUsage("quellaro", gameFlags).c_str(), stdout);
        return 0;
    }
    if (options.has("version") && options.errors.empty()) {
        std::printf("quellaro %s\n", QUELLARO_VERSION);
        return 0;
    }
    if (!options.errors.empty()) {
        for (const auto& e : options.errors) std::fprintf(stderr, "quellaro: %s\n", e.c_str());
        std::fputs(qe::appUsage("quellaro", gameFlags).c_str(), stderr);
        return 2;
    }
    const game::program::InstallPaths installed =
        game::program::findInstallPaths(game::program::executablePath(argv[0]), QUELLARO_ASSETS_DIR);
    options.assetsDir = options.value("assets", installed.assets.string());
    // Pictures are looked up below the assets folder unless their path is absolute, so folders
    // given relative to the working directory are made absolute here, once.
    for (std::string* dir : {&options.documentsDir, &options.tempDir, &options.assetsDir}) {
        std::error_code ec;
        if (!dir->empty() && fs::path(*dir).is_relative()) *dir = fs::absolute(*dir, ec).lexically_normal().string();
    }

    const std::vector<std::string> args(argv + 1, argv + argc);
    game::settings::Settings settings = game::settings::settingsFromArgs(args, installed.settings);
    if (!options.rendererGiven) options.renderer = qe::rendererChoice(settings.renderer).value_or(qe::RendererChoice::Auto);

    // The window opens where the player left it.
    const fs::path documents = options.documentsDir.empty() ? qe::Files::defaultDocuments() : fs::path(options.documentsDir);
    game::preferences::Preferences preferences =
        game::preferences::loadPreferences(documents / game::preferences::fileName);
    options.window = preferences.window;

    qe::App app(options, qe::backendsFor(options));
    if (!app.ok()) return 1;
    game::program::GameServices services(app, std::move(settings), std::move(preferences));
    game::Context& context = services.context();
    // Rounds in the history are stamped with the time of day: the game's clock counts from here.
    context.moduleState<game::history::RunHistory>().startSeconds = static_cast<std::int64_t>(std::time(nullptr));
    game::scenes::registerGameScenes(app, context);
    game::lobby::LobbyHooks lobbyHooks;
    lobbyHooks.openUrl = services.boot().openUrl;
    // The rate prompt counts lobby entries; the announcement drops onto the lobby once.
    lobbyHooks.checkAnnouncement = [&context] {
        if (context.checkAnnouncement) context.checkAnnouncement();
    };
    lobbyHooks.checkHasRated = [&context] {
        if (context.checkHasRated) context.checkHasRated();
    };
    game::lobby::registerLobbyScene(app, context, std::move(lobbyHooks));
    game::program::registerMachineScene(app, context);
    game::bonusgames::registerBonusGames(context);
    // A machine whose definition breaks the machine rules is refused before the player leaves.
    context.definitionCheck = [](const nlohmann::json& definition) {
        return game::slot_rules::loadDefinition(definition).errors;
    };

    // With --slot, start-up's hand-over to the lobby becomes the choice of that machine.
    std::string slotCity = options.value("slot");
    std::unique_ptr<game::scenes::MachineLaunch> launch;
    qe::Handle<qe::DisplayObject> splash;

    game::scenes::watchScenes(app, context.bus, [&](const std::string& scene) {
        // The first scene covers the splash once its cross-fade is over; a machine chosen with
        // --slot has done its work once a scene is up.
        if (qe::DisplayObject* s = splash.get()) s->removeSelf();
        launch.reset();
        // The preloaded pictures serve the machines, reached from the lobby (or opened directly
        // with --slot): they decode once such a scene is up, not while start-up still runs.
        if (scene != "loading") services.startPreloads();
    });

    game::boot::Services& boot = services.boot();
    int splashListener = -1;
    boot.showSplash = [&] {
        // Its place beneath the scenes now; the picture, decoding on a worker since the program
        // began, joins it at the first step, so that start-up goes on meanwhile.
        auto holder = std::make_unique<qe::Group>();
        qe::Group* group = holder.get();
        splash = app.stage().insertAt(0, std::move(holder))->handle();
        splashListener = app.addFrameListener([&, group](const qe::FrameEvent&) {
            app.removeFrameListener(splashListener);
            if (!splash.get()) return;  // already gone
            qe::Image* image = group->emplace<qe::Image>(game::program::kSplashImage, 568, 320);
            image->x = 240;
            image->y = 160;
        });
    };
    boot.prefetchFirstScene = [&] {
        // The lobby's pictures decode while start-up waits for the server (a machine opened
        // with --slot is not the lobby).
        if (!slotCity.empty()) return;
        const std::string temporary = app.files().temporary().string() + "/";
        for (const std::string& file : game::lobby::lobbyPictureFiles(context.globals, temporary)) services.prefetch(file);
    };
    // The splash goes when the loading scene has faded in over it (see watchScenes above).
    boot.removeSplash = [] {};
    boot.gotoScene = [&](const std::string& scene, const nlohmann::json& params) {
        const bool toLobby = scene == "loading" && params.is_object() && params.value("whatToLoad", "") == "start";
        if (toLobby && !slotCity.empty()) {
            const std::string city = std::exchange(slotCity, "");
            if (auto choice = game::scenes::findMachine(context.globals, city)) {
                launch = std::make_unique<game::scenes::MachineLaunch>(context, std::move(*choice), nullptr);
                // A machine that can't be fetched is given up for the lobby it stood in for.
                launch->onGiveUp = [&context, params] { game::scenes::gotoScene(context, "loading", params); };
                launch->start();
                if (!launch->refused()) return;
                launch.reset();  // refused (the alert tells why): the lobby opens as usual
            } else {
                qe::log::warn("quellaro: --slot \"" + city + "\" is no city of the app info; the lobby opens instead");
            }
        }
        game::scenes::gotoScene(context, scene, params);
    };

    game::boot::Boot starter(context, boot);
    starter.start();
    const int rc = app.run();
    // Closing (window closed, SIGTERM, --run-ms): whatever a running feature or a ruby flight
    // still holds is credited and saved before the program ends.
    context.bus.dispatchEvent("gameClosing");
    // The scenes go while the context they work on is still there.
    app.scenes().closeAll();
    launch.reset();
    // What the player chose, and where the window was, for the next run.
    if (auto place = app.windowPlacement()) context.preferences.window = place;
    context.savePreferences();
    return rc;
}
