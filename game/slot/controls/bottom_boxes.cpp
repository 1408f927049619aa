// The coins, bet and win boxes at the bottom of the screen and the bet buttons.
#include "engine/app/app.h"
#include "engine/display/factory.h"
#include "game/core/audio/sounds.h"
#include "game/core/bus/event_bus.h"
#include "game/core/context/context.h"
#include "game/core/ui/strings.h"
#include "game/slot/controls/controls.h"
#include "game/slot/controls/layout.h"
#include "game/slot/slot_scene.h"

namespace game::slot::controls {

// Builds the row from left to right: coins box, decrease button, bet box, increase button, win
// box. The three boxes are groups holding a picture and an amount, and the pointers stay in the
// members for the other methods to use.
void Controls::buildBoxes() {
    const int speed = scene.definition().machineOptions.digitsUpdateSpeed;
    qe::Group& ui = *scene.layers().uiGroup;
    const auto bar = scene.bottomBar();
    // Position and scale go on the whole group or button, so what stands inside a box uses
    // full-size offsets from its centre and shrinks with the bar. The bet buttons are made at 0, 0
    // because this call moves them.
    auto place = [&bar](qe::DisplayObject* o, float x) {
        o->x = x;
        o->y = bar.centreY;
        o->xScale = o->yScale = bar.scale;
    };

    coinsGroup = qe::newGroup(ui);
    place(coinsGroup, bar.coinsX);
    qe::newImage(*coinsGroup, "credits.png", layout::kBoxW, layout::kBoxH);
    coinsAmount = std::make_unique<Counter>(scene.context(), *coinsGroup, layout::kAmountDx, layout::kAmountDy,
                                            scene.context().wallet.coins(), speed, Counter::Sound::Always);
    // A cancelled touch counts as a press too. While the openCoinStore hook is empty, a press only
    // makes the sound.
    coinsGroup->addTouchListener([this](const qe::TouchEvent& e) {
        if (e.phase == qe::TouchPhase::Ended || e.phase == qe::TouchPhase::Cancelled) {
            scene.context().sounds.playSound("button");
            if (openCoinStore) openCoinStore();
        }
        return true;
    });

    decreaseBtn = newPushButton(scene.context().services.input, ui, "decrease", "decreasebet", 0, 0, layout::kBetButton,
                                layout::kBetButton);
    place(decreaseBtn, bar.decreaseX);
    betGroup = qe::newGroup(ui);
    place(betGroup, bar.betX);
    qe::newImage(*betGroup, "totalbet.png", layout::kBoxW, layout::kBoxH);
    betAmount = qe::newText(*betGroup, creator::indentString(scene.currentBet()), layout::kAmountDx, layout::kAmountDy,
                            amountFont(), 12);
    increaseBtn = newPushButton(scene.context().services.input, ui, "increase", "increasebet", 0, 0, layout::kBetButton,
                                layout::kBetButton);
    place(increaseBtn, bar.increaseX);
    // Both buttons share this handler and are told apart by their id: "increase" steps up, the
    // other steps down.
    for (PushButton* b : {decreaseBtn, increaseBtn}) {
        b->onEvent = [this](PushButton& button, ButtonPhase phase) {
            if (phase == ButtonPhase::Release) changeBet(button.id == "increase" ? 1 : -1);
        };
    }

    winSquareGroup = qe::newGroup(ui);
    place(winSquareGroup, bar.winX);
    qe::newImage(*winSquareGroup, "totalwin.png", layout::kWinBoxW, layout::kBoxH);
    // With IfAsked this counter stays silent unless the caller of update passes sound, whereas the
    // coins counter above sounds on every upward count.
    winAmount = std::make_unique<Counter>(scene.context(), *winSquareGroup, layout::kAmountDx, layout::kAmountDy,
                                          scene.gVariables().winAmount, speed, Counter::Sound::IfAsked);
}

slot_rules::BetRange Controls::betRange() const {
    return {scene.definition().bets.min_betLevel, scene.definition().maxBetLevel()};
}

// The slot is a variant, so its type is tested first: std::get on a variant holding something
// other than a string would throw.
int Controls::betCap() const {
    const auto& g = scene.context().globals;
    const bool highRoller = std::holds_alternative<std::string>(g.slot) && std::get<std::string>(g.slot) == "Las Vegas";
    return slot_rules::betCap(betRange(), g.maxBetLevel, highRoller);
}

// The scene takes the level first, because the text is read back from scene.currentBet(). The null
// test lets this run before buildBoxes has made the text.
void Controls::showBetLevel(int level) {
    scene.setBetLevel(level);
    if (betAmount) betAmount->setText(creator::indentString(scene.currentBet()));
}

void Controls::changeBet(int direction) {
    // The bet is fixed while a spin is under way, during a wild bonus and once the scene is being
    // left; such a press is dropped without a sound.
    if (left_ || !scene.gVariables().isGameReady || inWildBonus()) return;
    scene.context().sounds.playSound("button");
    if (scene.spin().spinButton.autoPlay) scene.context().bus.dispatchEvent("cancelAutoPlay");
    // Worked out on each press instead of being stored, so a changed globals.maxBetLevel counts
    // from the next press.
    const int cap = betCap();
    const int level = direction > 0 ? slot_rules::increaseBetLevel(scene.betLevel(), betRange(), cap)
                                    : slot_rules::decreaseBetLevel(scene.betLevel(), betRange(), cap);
    showBetLevel(level);
}

// The feature belongs to the machine's definition and is the same in every mode, so the current
// mode has to be tested as well.
bool Controls::inWildBonus() const {
    const auto feature = scene.definition().modes.bonus.feature();
    return scene.gVariables().currentMode() == slot_rules::Mode::Bonus &&
           (feature == slot_rules::Feature::StickingWilds || feature == slot_rules::Feature::MovingWilds);
}

}  // namespace game::slot::controls
