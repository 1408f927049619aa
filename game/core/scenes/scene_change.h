#pragma once
// The game's scenes on the App: registration of "loading", and the one way the game moves
// between scenes (a 400 ms cross-fade with its parameters). The lobby "start" and the machine
// "slot" live above the core and are registered by the program.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace qe {
class App;
}

namespace game {
class Context;
}
namespace game::creator {
class EventBus;
}

namespace game::scenes {

// Registers "loading" with the App's scene manager; the scene works on `context`. The lobby
// "start" and the machine "slot" live above the core and are registered by the program.
void registerGameScenes(qe::App& app, Context& context);

// Moves to the scene with a cross-fade of `timeMs`.
void gotoScene(Context& context, const std::string& name, const nlohmann::json& params = nlohmann::json::object(),
               double timeMs = 400);

// Watches the App's scene manager: each time a scene has come fully on screen (its entry
// transition ended) dispatches "sceneShown" with `scene` on the event bus (so the event log of
// a scripted run shows where the game went) and calls `onShown`. Returns the frame listener's id.
int watchScenes(qe::App& app, creator::EventBus& bus, std::function<void(const std::string& scene)> onShown = {});

}  // namespace game::scenes
