/*
 * Answers the "setMode" event in two passes. A "bonus" or "scatter" event pushes its mode and sets
 * a timer; the timer sends a "regular" event, which pays `winAmount` and pops the mode again. Both
 * passes work on the scene's gVariables, and a "regular" event with no feature on the stack is
 * ignored.
 */
#include "game/slot/modes/mode_stand_in.h"

#include "codec/number.h"
#include "engine/core/log.h"
#include "game/core/anim/timers.h"
#include "game/core/context/context.h"
#include "game/core/records/save_files.h"
#include "game/core/ui/strings.h"
#include "game/slot/slot_scene.h"
#include "game/slot/wins/win_display.h"
#include "game/slot_rules/feature_rules.h"

namespace game::slot::modes {

void standInSetMode(SlotScene& scene, creator::Event& event) {
    const std::string type = event.value("type", "");
    auto& gv = scene.gVariables;
    if (type == "bonus" || type == "scatter") {
        const int amount = event.value("amount", 0);
        scene.context.bus.dispatchEvent("cancelAutoPlay");
        if (type == "bonus" && scene.definition.modes.bonus.feature() == slot_rules::Feature::StickingWilds &&
            scene.gModes.bonus) {
            // `spins` is a reference, so the sum goes straight into the scene's bonus table; a
            // missing count starts from 0.
            auto& spins = (*scene.gModes.bonus)["spins"];
            const int now = spins.is_number() ? spins.get<int>() : 0;
            spins = now + slot_rules::stickingWildsSpinsWon(scene.definition, amount);
        }
        // A win of the mode already on top adds no second entry, so one pop is enough to leave it.
        if (gv.currentMode() != type) gv.mode.push_back(type);
        qe::log::info("slot " + scene.definition.city + ": the " + type + " feature (" +
                      scene.definition.modes.bonus.type + ") is not playable yet; it ends at once");
        scene.context.timers.performWithDelay(1, [type, bus = &scene.context.bus](const qe::TimerEvent&) {
            bus->dispatchEvent("setMode", {{"type", "regular"}, {"was", type}, {"win", 0}});
        });
        return;
    }
    if (type != "regular" || gv.mode.size() < 2) return;
    // Whatever the feature held back is paid now.
    if (scene.gModes.bonus) {
        (*scene.gModes.bonus)["spins"] = 0;
        (*scene.gModes.bonus)["wildsRefByY"] = nlohmann::json::object();
        (*scene.gModes.bonus)["wildsRefByN"] = nlohmann::json::object();
    }
    if (gv.winAmount > 0) {
        scene.context.wallet.addCoins(wallet::Reason::FeaturePayment, gv.winAmount);
        scene.showTopText("Game pays " + creator::amountText(gv.winAmount));
    }
    gv.mode.pop_back();
    // The size is read after the pop: 1 means the base mode is back, while a return to another
    // feature shows no buttons.
    if (gv.mode.size() == 1 && gv.winAmount > 0 && scene.onShowGambleButtons) scene.onShowGambleButtons();
    scene.context.bus.dispatchEvent("modeSetToRegular");
}

}  // namespace game::slot::modes
