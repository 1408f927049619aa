// Autoplay on a plan from the autoplay menu: the arrow on the spin button and the key A open
// the menu; the plan's count shows on the button; its stop rules are read after every spin and
// its stake before every spin. A won feature either ends the plan or holds it until the
// feature is over, when it goes on.
#include "engine/display/factory.h"
#include "game/celebrations/bonus_window.h"
#include "game/core/context/context.h"
#include "game/core/ui/stroke_text.h"
#include "game/slot/autoplay/autoplay_menu.h"
#include "game/slot/controls/controls.h"
#include "game/slot/controls/layout.h"
#include "game/slot/slot_scene.h"

namespace game::slot::controls {

using autoplay::StopReason;

namespace {
constexpr double kRetryMs = 500;  // a held plan waits this long while the machine is still busy
}

void Controls::buildAutoplayControls() {
    // The arrow in the top right corner of the spin button, the count in its top left corner.
    autoplayMenuBtn =
        newPushButton(scene.context().services.input, *spinButton, "autoplayMenu", "autoplay_arrow.png",
                      "autoplay_arrow-over.png", layout::kSpinW / 2 - 14, -layout::kSpinH / 2 + 10, 24, 18);
    autoplayMenuBtn->onEvent = [this](PushButton&, ButtonPhase phase) {
        if (phase == ButtonPhase::Release) openAutoplayMenu();
    };
    spinsLeftBadge = qe::newGroup(*spinButton);
    spinsLeftBadge->x = -layout::kSpinW / 2 + 18;
    spinsLeftBadge->y = -layout::kSpinH / 2 + 9;
    qe::newImage(*spinsLeftBadge, "autoplay_badge.png", 32, 16);
    creator::StrokeText* count = creator::newStrokeText(*spinsLeftBadge, "", 0, 0, "CenturyGothic-Bold", 9,
                                                        qe::Color{255, 255, 255, 255}, qe::Color{40, 8, 60, 255});
    spinsLeftText_ = count->handle();
    spinsLeftBadge->isVisible = false;
    featureEndListener_ =
        scene.context().bus.subscribe("modeSetToRegular", [this](creator::Event&) { featureEnded(); });
}

bool Controls::idleForSpin() const {
    return !left_ && !scene.spin().spinInProgress && !scene.spin().isSettling &&
           !scene.celebrations().hasSpecWinGroup() && !scene.spin().spinButton.autoPlay &&
           !scene.spin().spinButton.hasTapped && !noCoinsGroup && !gambleOpen() &&
           scene.gVariables().mode.isRegular() && !(menu_ && menu_->isOpen());
}

autoplay::AutoplayMenu* Controls::autoplayMenu() const { return menu_ && menu_->isOpen() ? menu_.get() : nullptr; }

bool Controls::openAutoplayMenu() {
    if (!idleForSpin() || !scene.view()) return false;
    scene.context().sounds.playSound("button");
    menu_ = std::make_unique<autoplay::AutoplayMenu>(
        scene.context(), scene.context().services.stage, scene.context().wallet.coins(),
        [this](const autoplay::Plan& plan) { startPlannedAutoPlay(plan); }, nullptr);
    return true;
}

bool Controls::startPlannedAutoPlay(const autoplay::Plan& plan) {
    if (!idleForSpin()) return false;
    wallet::Wallet& wallet = scene.context().wallet;
    if (autoplay::beforeSpin(wallet.coins(), scene.currentBet(), false) != StopReason::None) {
        lastStop_ = StopReason::Stake;
        return false;
    }
    session_.emplace(plan, wallet.coins());
    lastStop_ = pendingStop_ = StopReason::None;
    scene.context().timers.cancel(timer);
    timer = {};
    showSpinsLeft();
    beginAutoPlay();
    return true;
}

void Controls::autoPlayDue() {
    if (session_) {
        if (pendingStop_ != StopReason::None) return endSession(pendingStop_);
        const StopReason stake =
            autoplay::beforeSpin(scene.context().wallet.coins(), scene.currentBet(), inWildBonus());
        if (stake != StopReason::None) return endSession(stake);
    }
    spinHandler(ButtonPhase::Release, true);
}

void Controls::endSession(StopReason reason) {
    lastStop_ = reason;
    session_.reset();
    pendingStop_ = StopReason::None;
    showSpinsLeft();
    if (autoPlayListening()) scene.context().bus.dispatchEvent("cancelAutoPlay");
}

// Autoplay was cancelled: by the player, by leaving, or by a won feature.
void Controls::autoPlayCancelled() {
    if (!session_ || session_->suspended) return;
    if (!featureWon_) return endSession(StopReason::Player);
    if (session_->plan.stopOnFeature) return endSession(StopReason::Feature);
    if (session_->counted() && session_->remaining <= 0) return endSession(StopReason::Count);
    session_->suspended = true;
    pendingStop_ = StopReason::None;
    showSpinsLeft();
}

void Controls::featureEnded() {
    if (left_ || !session_ || !session_->suspended || !scene.gVariables().mode.isRegular()) return;
    std::weak_ptr<bool> alive = alive_;
    auto afterShows = [this, alive] {
        if (alive.expired()) return;
        scene.celebrations().afterCelebrations([this, alive] {
            if (alive.expired()) return;
            scene.context().timers.cancel(timer);
            timer = scene.context().timers.performWithDelay(scene.definition().machineOptions.autoSpinWinDelay,
                                                            [this](const qe::TimerEvent&) { resumeSession(); });
        });
    };
    if (showBonusWindow::openWindows(scene.context()) > 0) scene.celebrations().afterBonusWindow(afterShows);
    else afterShows();
}

void Controls::resumeSession() {
    timer = {};
    if (left_ || !session_ || !session_->suspended) return;
    if (!idleForSpin()) {
        timer = scene.context().timers.performWithDelay(kRetryMs, [this](const qe::TimerEvent&) { resumeSession(); });
        return;
    }
    session_->suspended = false;
    // What the feature paid counts towards the coin rules.
    autoplay::SpinOutcome after;
    after.bet = scene.currentBet();
    after.coinsAfter = scene.context().wallet.coins();
    StopReason reason = autoplay::afterSpin(*session_, after);
    if (reason == StopReason::None) reason = autoplay::beforeSpin(after.coinsAfter, after.bet, false);
    if (reason != StopReason::None) return endSession(reason);
    showSpinsLeft();
    beginAutoPlay();
}

void Controls::showSpinsLeft() {
    if (!spinsLeftBadge) return;
    const bool shown = session_ && session_->counted() && !session_->suspended;
    spinsLeftBadge->isVisible = shown;
    if (auto* t = dynamic_cast<creator::StrokeText*>(spinsLeftText_.get()); t && shown)
        t->setText(std::to_string(std::max(0, session_->remaining)));
}

}  // namespace game::slot::controls
