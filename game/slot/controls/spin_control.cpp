// The spin button group: its three faces (spin, stop, autoplay), the hold that starts autoplay,
// spin start with the stake and the automatic bet drop, stop, and the autoplay loop.
#include "engine/app/app.h"
#include "engine/display/factory.h"
#include "game/core/audio/sounds.h"
#include "game/core/bus/event_bus.h"
#include "game/core/context/context.h"
#include "game/core/records/save_files.h"
#include "game/slot/controls/controls.h"
#include "game/slot/controls/layout.h"
#include "game/slot/slot_scene.h"
#include "game/slot/wins/win_display.h"
#include "game/slot_rules/feature_rules.h"

namespace game::slot::controls {

void Controls::buildSpinButton() {
    spinButton = qe::newGroup(*scene.layers().contentGroup);
    const auto bar = scene.bottomBar();
    spinButton->x = bar.spinX;
    spinButton->y = bar.centreY;
    spinButton->xScale = spinButton->yScale = bar.scale;
    spinBtn = newPushButton(scene.context().services.input, *spinButton, "spin", "spinbutton", 0, 0, layout::kSpinW,
                            layout::kSpinH);
    stopBtn = newPushButton(scene.context().services.input, *spinButton, "stop", "stopbutton", 0, 0, layout::kSpinW,
                            layout::kSpinH);
    autoplayBtn = newPushButton(scene.context().services.input, *spinButton, "autoplay", "autoplaybutton", 0, 0,
                                layout::kSpinW, layout::kSpinH);
    for (PushButton* b : {spinBtn, stopBtn, autoplayBtn})
        b->onEvent = [this](PushButton&, ButtonPhase phase) { spinHandler(phase); };
    showOnly(spinBtn);
    buildAutoplayControls();
}

void Controls::showOnly(PushButton* face) {
    for (PushButton* b : {spinBtn, stopBtn, autoplayBtn})
        if (b) b->isVisible = b == face;
}

PushButton* Controls::visibleFace() const {
    for (PushButton* b : {spinBtn, stopBtn, autoplayBtn})
        if (b && b->isVisible) return b;
    return nullptr;
}

bool Controls::inMovingWildsBonus() const {
    return scene.gVariables().currentMode() == slot_rules::Mode::Bonus &&
           scene.definition().modes.bonus.feature() == slot_rules::Feature::MovingWilds;
}

void Controls::spinHandler(ButtonPhase phase, bool autoPlayEvent) {
    if (left_ || scene.celebrations().hasSpecWinGroup() || scene.spin().isSettling) return;
    scene.context().timers.cancel(timer);
    timer = {};
    switch (phase) {
        case ButtonPhase::Moved:
            return;  // a finger that moves does not hold
        case ButtonPhase::Press:
            // A plan held for a feature ends when the player spins on in the regular mode.
            if (session_ && session_->suspended && scene.gVariables().mode.isRegular())
                endSession(autoplay::StopReason::Player);
            scene.context().bus.dispatchEvent("cancelAutoPlay");
            if (!inMovingWildsBonus()) {
                timer = scene.context().timers.performWithDelay(scene.definition().machineOptions.autoSpinInitDelay,
                                                                [this](const qe::TimerEvent&) { startAutoPlay(); });
            }
            return;
        case ButtonPhase::Release:
        case ButtonPhase::Cancelled:
            release(autoPlayEvent);
            return;
    }
}

void Controls::startAutoPlay() {
    timer = {};
    if (left_) return;
    // Holding the button starts the endless autoplay: a plan being played (or waiting for the
    // end of a feature) gives way to it.
    session_.reset();
    pendingStop_ = autoplay::StopReason::None;
    showSpinsLeft();
    beginAutoPlay();
}

void Controls::beginAutoPlay() {
    scene.context().sounds.playSound("autoplay");
    scene.setAutoPlay(true);
    release(true);
    scene.context().sounds.playSound("button");
    autoPlayListener_ = scene.context().bus.subscribe("autoPlay", [this](creator::Event&) { autoPlayDue(); });
    showOnly(autoplayBtn);
    cancelAutoPlayListener_ = scene.context().bus.subscribe("cancelAutoPlay", [this](creator::Event&) {
        scene.setAutoPlay(false);
        scene.context().timers.cancel(timer);
        timer = {};
        showOnly(spinBtn);
        autoPlayListener_.reset();
        autoPlayCancelled();
        cancelAutoPlayListener_.reset();  // this listener: it stays alive until it returns
    });
    // Autoplay cannot go on without coins: the out-of-coins window ends it.
    if (noCoinsGroup) scene.context().bus.dispatchEvent("cancelAutoPlay");
}

void Controls::release(bool autoPlayEvent) {
    const SpinButtonState& sb = scene.spin().spinButton;
    if (sb.hasTapped) return;
    if (autoPlayEvent != sb.autoPlay) return;  // the player's release during autoplay, or a late autoplay spin
    if (!autoPlayEvent) {
        scene.context().sounds.playSound("button");
        showOnly(stopBtn);
    }
    scene.setSpinTapped(true);
    showGambleButtons(false);
    if (!inWildBonus()) {
        scene.setWinAmount(0);
        if (winAmount) winAmount->update(0, false);
    }
    if (rubiesCounting && rubiesCounting() && finishRubiesCount) finishRubiesCount();
    if (coinsAmount && coinsAmount->counting())
        scene.context().bus.dispatchEvent("coinsAmountUpdate", {{"str", jsonNumber(scene.context().wallet.coins())}});

    if (!scene.spin().spinInProgress && !scene.isAnyColumnStopping()) {
        const bool freeSpin = inWildBonus();
        if (!startPaidSpin()) return;
        featureWon_ = false;
        if (autoPlayEvent && session_ && !freeSpin) {
            --session_->remaining;
            showSpinsLeft();
        }
        if (rubyFlight) {
            const bool ap = sb.autoPlay;
            const float w = layout::kSpinW * spinButton->xScale, h = layout::kSpinH * spinButton->yScale;
            const float right = spinButton->x + w / 2;
            const float top = spinButton->y - h / 2;
            rubyFlight(right - w * (ap ? 0.495f : 0.44f), top + h * (ap ? 0.26f : 0.23f), 2 * scene.betLevel());
        }
        scene.context().bus.dispatchEvent("spinColumns");
        scene.setSpinTapped(false);
        return;
    }
    // A spin is running: stop it. hasTapped stays set until the scene is ready again.
    if (!autoPlayEvent) showOnly(spinBtn);
    scene.stopAll();
}

bool Controls::startPaidSpin() {
    wallet::Wallet& wallet = scene.context().wallet;
    if (inWildBonus()) {
        // Bonus spins are free, whatever the coins.
        const int spins = scene.features().useFreeSpin();
        if (scene.definition().modes.bonus.feature() == slot_rules::Feature::StickingWilds)
            scene.showTopText(slot_rules::spinsLeftText(spins));
        else if (holdWindowWilds) holdWindowWilds();
        return true;
    }
    if (wallet.coins() < scene.currentBet()) {
        const auto level = slot_rules::affordableBetLevel(wallet.coins(), scene.betLevel(), betRange(),
                                                          scene.context().globals.maxBetLevel);
        if (!level) {
            showOnly(spinBtn);
            openNoCoinsWindow();
            scene.setSpinTapped(false);
            return false;
        }
        showBetLevel(*level);
    }
    wallet.addCoins(wallet::Reason::Stake, -scene.currentBet());
    scene.showTopText("");
    return true;
}

void Controls::evaluationFinished() {
    if (left_) return;
    if (session_ && !session_->suspended && !featureWon_) {
        autoplay::SpinOutcome spin;
        spin.win = scene.wins().lastEvaluation().lineTotal;
        spin.bet = scene.currentBet();
        spin.coinsAfter = scene.context().wallet.coins();
        pendingStop_ = autoplay::afterSpin(*session_, spin);
        // With a win show running the plan ends when the show hands the next spin over.
        if (pendingStop_ != autoplay::StopReason::None && !scene.celebrations().hasSpecWinGroup())
            return endSession(pendingStop_);
    }
    if (!scene.spin().spinButton.autoPlay) return;
    scene.context().timers.cancel(timer);
    timer = scene.context().timers.performWithDelay(
        scene.definition().machineOptions.autoSpinWinDelay,
        [bus = &scene.context().bus](const qe::TimerEvent&) { bus->dispatchEvent("autoPlay"); });
}

}  // namespace game::slot::controls
