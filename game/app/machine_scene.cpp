// The scene "slot" of the executable.
#include "engine/app/app.h"
#include "engine/display/factory.h"
#include "game/app/game_services.h"
#include "game/core/globals.h"
#include "game/core/scenes/scene_change.h"
#include "game/core/ui/stroke_text.h"

#ifdef QUELLARO_HAVE_SLOT_SCENE
#include "game/slot/slot_scene.h"
#endif

namespace game::program {

void registerMachineScene(qe::App& app) {
#ifdef QUELLARO_HAVE_SLOT_SCENE
    slot::registerSlotScene(app);
#else
    // Built without the machine scene: name the machine and go back to the lobby on a touch.
    qe::SceneHandlers h;
    h.create = [](qe::Group& view, const qe::SceneParams&) {
        Globals& g = globals();
        ++g.session;
        g.scene = "slot";
        qe::newRect(view, -g.px, 0, 480 + 2 * g.px, 320, qe::Color{10, 10, 10, 255});
        std::string city = "?";
        if (g.slot_array.is_object() && g.slot_array.contains("city") && g.slot_array["city"].is_string())
            city = g.slot_array["city"].get<std::string>();
        const std::string font = creator::fontPath("CenturyGothic-Bold");
        qe::newText(view, city, 240, 140, font, 28);
        qe::Text* back = qe::newText(view, "Back to the lobby", 240, 200, font, 16, qe::Color{255, 214, 90, 255});
        back->addTouchListener([](const qe::TouchEvent& e) {
            if (e.phase == qe::TouchPhase::Ended) scenes::gotoScene("loading", nlohmann::json{{"whatToLoad", "start"}});
            return true;
        });
    };
    app.scenes().registerScene("slot", std::move(h));
#endif
}

}  // namespace game::program
