// The game's executable. For now it shows the engine's start screen; the game's boot replaces
// this body.
#include <cstdio>
#include <filesystem>

#include "engine/app/app.h"
#include "engine/app/start_screen.h"

int main(int argc, char** argv) {
    const std::vector<qe::ExtraFlag> gameFlags = {
        {"assets", "DIR", "folder of the game's own pictures, sounds and fonts"},
        {"server", "URL", "address of the game server"},
        {"slot", "CITY", "open that machine after boot"},
    };
    qe::AppOptions options = qe::parseAppOptions(argc, argv, gameFlags);
    if (options.help) {
        std::fputs(qe::appUsage("quellaro", gameFlags).c_str(), stdout);
        return 0;
    }
    if (!options.errors.empty()) {
        for (const auto& e : options.errors) std::fprintf(stderr, "quellaro: %s\n", e.c_str());
        std::fputs(qe::appUsage("quellaro", gameFlags).c_str(), stderr);
        return 2;
    }
    options.assetsDir = options.value("assets", QUELLARO_ASSETS_DIR);

    qe::App app(options);
    if (!app.ok()) return 1;
    std::string font = options.assetsDir + "/fonts/LeagueSpartan-Bold.ttf";
    if (!std::filesystem::exists(font)) font = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    qe::buildStartScreen(app.sceneLayer(), font, QUELLARO_ENGINE_VERSION);
    return app.run();
}
