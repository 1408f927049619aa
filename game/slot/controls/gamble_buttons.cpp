// The Double and Triple buttons and the correction of the coins when a gamble ends.
#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/display/factory.h"
#include "engine/time/easing.h"
#include "game/bonusgames/gamble/gamble.h"
#include "game/core/audio/sounds.h"
#include "game/core/bus/event_bus.h"
#include "game/core/context/context.h"
#include "game/core/records/save_files.h"
#include "game/core/ui/strings.h"
#include "game/slot/controls/controls.h"
#include "game/slot/controls/layout.h"
#include "game/slot/slot_scene.h"
#include "game/slot/wins/win_display.h"

namespace game::slot::controls {

void Controls::buildGambleButtons() {
    doubleGroup = qe::newGroup(*scene.layers().frontGroup);
    const float x = scene.bottomBar().betX;
    doubleBtn = newPushButton(scene.context().services.input, *doubleGroup, "Double", "doubleButton",
                              x - layout::kGambleDx, layout::kGambleY, 77, 30);
    tripleBtn = newPushButton(scene.context().services.input, *doubleGroup, "Triple", "tripleButton",
                              x + layout::kGambleDx, layout::kGambleY, 77, 30);
    for (PushButton* b : {doubleBtn, tripleBtn}) {
        b->onEvent = [this](PushButton& button, ButtonPhase phase) {
            if (phase == ButtonPhase::Release) openGamble(button.id == "Double" ? "double" : "triple");
        };
    }
    doubleGroup->isVisible = false;
}

void Controls::showGambleButtons(bool shown) {
    // No gamble game exists for "highLow": its machines never offer one.
    if (shown && scene.definition().gambleKind == "highLow") shown = false;
    if (doubleGroup) doubleGroup->isVisible = shown;
}

void Controls::openGamble(const std::string& mode) {
    if (left_ || gambleOpen() || !doubleGroup || !doubleGroup->isVisible) return;
    scene.context().sounds.playSound("button");
    scene.context().bus.dispatchEvent("cancelAutoPlay");
    const double staked = scene.gVariables().winAmount;
    qe::Group* overlay = gamble::makeDouble(scene.context(), scene.definition().gambleKind, mode, staked);
    if (!overlay) {
        // Nothing to play (no game of that kind, or nothing at stake): the offer goes away.
        showGambleButtons(false);
        return;
    }
    overlay->alpha = 0;
    qe::TweenParams p;
    p.alpha = 1;
    p.durationMs = 300;
    p.easing = qe::easing::inOutQuad;
    scene.context().transitions.to(overlay, p, true);
    gambleListener_ = scene.context().bus.subscribe("finishedGambleGlobal",
                                                    [this, staked](creator::Event& e) { gambleFinished(e, staked); });
}

void Controls::gambleFinished(const nlohmann::json& event, double staked) {
    showGambleButtons(false);
    double win = staked;
    if (event.contains("winAmount") && event["winAmount"].is_number()) {
        win = std::max(0.0, event["winAmount"].get<double>());
    } else {
        qe::log::warn("slot: \"finishedGambleGlobal\" without a number in \"winAmount\"; the coins stay as they are");
    }
    const bool won = event.contains("won") && event["won"].is_boolean() && event["won"].get<bool>();
    // The stake was already paid into the coins: a loss takes it back, a win adds the gain.
    if (!won) scene.clearWins();
    scene.context().wallet.addCoins(wallet::Reason::GambleCorrection, win - staked, won);
    scene.setWinAmount(win);
    if (winAmount) winAmount->update(win, false);
    scene.showTopText("Game pays " + creator::amountText(win));
    gambleListener_.reset();  // this listener: it stays alive until it returns
    for (const char* name : {"wonGambleGlobal", "lostGambleGlobal", "finishedGambleGlobal"})
        scene.context().bus.removeRuntimeListener(name);
}

}  // namespace game::slot::controls
