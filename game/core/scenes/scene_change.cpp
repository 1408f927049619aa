#include "game/core/scenes/scene_change.h"

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "game/core/bus/event_bus.h"
#include "game/core/scenes/loading_scene.h"
#include "game/core/scenes/start_scene.h"

namespace game::scenes {

namespace {
qe::App* g_app = nullptr;
}

qe::App* sceneApp() { return g_app; }
void setSceneApp(qe::App* app) { g_app = app; }

void registerGameScenes(qe::App& app) {
    g_app = &app;
    app.scenes().registerScene("loading", [&app] { return std::make_unique<LoadingScene>(app); });
    app.scenes().registerScene("start", [&app] { return std::make_unique<StartScene>(app); });
}

void gotoScene(const std::string& name, const nlohmann::json& params, double timeMs) {
    if (!g_app) {
        qe::log::error("scenes: no App to move to scene \"" + name + "\"");
        return;
    }
    qe::SceneOptions options;
    options.effect = "crossFade";
    options.timeMs = timeMs;
    options.params = params.is_object() ? params : nlohmann::json::object();
    g_app->scenes().gotoScene(name, std::move(options));
}

int watchScenes(qe::App& app, std::function<void(const std::string&)> onShown) {
    auto last = std::make_shared<std::string>();
    return app.addFrameListener([&app, last, onShown = std::move(onShown)](const qe::FrameEvent&) {
        const qe::SceneManager& scenes = app.scenes();
        if (scenes.isTransitioning() || scenes.currentName().empty() || scenes.currentName() == *last) return;
        *last = scenes.currentName();
        creator::dispatchEvent("sceneShown", nlohmann::json{{"scene", *last}});
        if (onShown) onShown(*last);
    });
}

}  // namespace game::scenes
