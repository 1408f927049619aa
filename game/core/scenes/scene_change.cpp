/*
 * Registers the loading scene, starts the cross-fade moves between scenes, and reports arrivals by
 * looking at the scene manager on every frame.
 */
#include "game/core/scenes/scene_change.h"

#include "engine/app/app.h"
#include "game/core/context/context.h"
#include "game/core/scenes/loading_scene.h"

namespace game::scenes {

void registerGameScenes(qe::App& app, Context& context) {
    app.scenes().registerScene("loading", [&app, &context] { return std::make_unique<LoadingScene>(app, context); });
}

void gotoScene(Context& context, const std::string& name, const nlohmann::json& params, double timeMs) {
    qe::SceneOptions options;
    options.effect = "crossFade";
    options.timeMs = timeMs;
    // Parameters of another JSON type, such as null or an array, are replaced by an empty object,
    // so the scene can look up keys in them.
    options.params = params.is_object() ? params : nlohmann::json::object();
    context.services.scenes.gotoScene(name, std::move(options));
}

int watchScenes(qe::App& app, creator::EventBus& bus, std::function<void(const std::string&)> onShown) {
    auto last = std::make_shared<std::string>();
    return app.addFrameListener([&app, &bus, last, onShown = std::move(onShown)](const qe::FrameEvent&) {
        const qe::SceneManager& scenes = app.scenes();
        // A fade still running or an empty name is skipped, and the comparison with the last
        // reported name keeps one stay from being reported on every frame.
        if (scenes.isTransitioning() || scenes.currentName().empty() || scenes.currentName() == *last) return;
        *last = scenes.currentName();
        bus.dispatchEvent("sceneShown", nlohmann::json{{"scene", *last}});
        if (onShown) onShown(*last);
    });
}

}  // namespace game::scenes
