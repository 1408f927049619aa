// Building the controls, their event listeners, the keyboard, leaving the scene and the next
// machine.
#include "game/slot/controls/slot_controls.h"

#include <utility>

#include "codec/json_read.h"
#include "engine/app/app.h"
#include "engine/core/log.h"
#include "game/celebrations/show_skip.h"
#include "game/celebrations/spec_win.h"
#include "game/core/audio/sounds.h"
#include "game/core/bus/event_bus.h"
#include "game/core/context/context.h"
#include "game/core/records/save_files.h"
#include "game/slot/autoplay/autoplay_menu.h"
#include "game/slot/modes/feature_modes.h"
#include "game/slot/rubies/rubies_box.h"
#include "game/slot/slot_scene.h"

namespace game::slot::controls {

namespace {

// The number in "str" of "coinsAmountUpdate" (a number, or decimal text from older senders).
std::optional<double> coinsOf(const creator::Event& e) {
    if (!e.contains("str")) return std::nullopt;
    // Any other kind of value, such as a bool, null or an object, falls through to the empty
    // result at the end.
    const auto& v = e["str"];
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) {
        try {
            size_t used = 0;
            // `used` is the number of characters that stod read, so text counts only if it is a
            // number to its end: "250" reads 3 of 3 and is taken, "250x" reads 3 of 4 and is
            // refused. Empty or non-numeric text and numbers beyond the range of a double throw,
            // and end as an empty result as well.
            const double d = std::stod(v.get<std::string>(), &used);
            if (used == v.get<std::string>().size()) return d;
        } catch (const std::exception&) {
        }
    }
    return std::nullopt;
}

// The celebration request of the scene, with the spin control's side filled in: what a show
// reads of the scene and the commands it gives the scene and its parts.
specWin::CelebrationRequest celebrationRequest(SlotScene& s, Controls& c, const Celebrate& what) {
    // What goes in as a lambda is read from the scene when the show asks for it, such as the
    // current mode or the win amount. Plain values such as the bet level and the autoplay delay
    // are taken now and don't follow later changes.
    specWin::CelebrationRequest r;
    SlotScene* scene = &s;
    r.gVariables.currentMode = [scene] { return scene->gVariables().currentMode(); };
    r.gVariables.gameReady = [scene] { scene->setGameReady(true); };
    r.gVariables.winAmount = [scene] { return scene->gVariables().winAmount; };
    r.gVariables.addWinAmount = [scene](double coins) { scene->addWinAmount(coins); };
    r.spinButton = c.celebrationSpinButton();
    r.autoSpinWinDelay = s.definition().machineOptions.autoSpinWinDelay;
    r.localGroup.view = s.view();
    CelebrationsHost* host = &s.celebrations();
    r.localGroup.setShowing = [host](bool showing) { host->markShowing(showing); };
    r.localGroup.setActiveKind = [host](const std::string& kind) { host->setActiveKind(kind); };
    // Without a rubies box levelUpTo is not set here.
    if (const RubiesBox* rubies = s.rubies()) r.localGroup.levelUpTo = [rubies] { return rubies->levelUpTo(); };
    r.localGroup.bg = s.layers().bg;
    r.winSize = what.winSize;
    r.win = what.win;
    r.hitsAmount = what.hitsAmount;
    r.advance = what.advance;
    FeatureModes* features = &s.features();
    r.localGroup.playFeatureMusic = [features](const std::string& sound) { features->playFeatureMusic(sound); };
    r.localGroup.backgroundBonus = s.layers().backgroundBonus;
    r.bonusType = s.definition().modes.bonus.type;
    r.gModes = s.gModes();
    r.betLevel = s.betLevel();
    r.coinsGroup = c.coinsGroup;
    r.onSkipped = c.countUpAtOnce();
    return r;
}

}  // namespace

Controls::Controls(SlotScene& s) : scene(s) {
    buildBoxes();
    buildSpinButton();
    buildGambleButtons();
    buildTopButtons();
    addListeners();

    SceneHooks hooks;
    hooks.evaluationFinished = [this] { evaluationFinished(); };
    // release() clears this flag when the next spin starts. In between it lets autoPlayCancelled()
    // tell a cancel caused by a won feature, which may hold the plan, from one by the player,
    // which ends it.
    hooks.featureWon = [this] { featureWon_ = true; };
    // Only the stop face goes back to spin. During autoplay the autoplay face is showing and has
    // to stay.
    hooks.spinSettled = [this] {
        if (stopBtn && stopBtn->isVisible) showOnly(spinBtn);
    };
    hooks.showGambleButtons = [this] { showGambleButtons(true); };
    hooks.winAmountChanged = [this](double target, bool sound) {
        if (winAmount) winAmount->update(target, true, sound);
    };
    scene.setHooks(std::move(hooks));
    CelebrationsHost& host = scene.celebrations();
    // A maker that is already set is kept.
    if (!host.hasShowMaker()) {
        host.setShowMaker([this](const std::string& kind, const Celebrate& what) -> qe::Group* {
            return specWin::generateDollars(scene.context(), kind, celebrationRequest(scene, *this, what));
        });
    }
}

Controls::~Controls() {
    *alive_ = false;
    // The hold and resume timers capture `this` bare, so a pending one must not outlive the
    // controls. The callbacks that hold a weak_ptr to alive_ test expired() instead.
    scene.context().timers.cancel(timer);
    removeListeners();
}

void Controls::addListeners() {
    coinsListener_ = scene.context().bus.subscribe("coinsAmountUpdate", [this](creator::Event& e) {
        const auto coins = coinsOf(e);
        if (!coins) {
            qe::log::warn("slot: \"coinsAmountUpdate\" without a readable \"str\": " + codec::shortJson(e, 80));
            return;
        }
        // Only the exact text "animate" makes the amount count up; a missing key or a value such
        // as true sets it at once. release() relies on this: it sends the event without the key to
        // cut a running count short.
        const bool animate = e.contains("animate") && e["animate"] == "animate";
        if (coinsAmount) coinsAmount->update(*coins, animate);
    });
    // The chosen machine is a city number or a name, and playing_slot takes whichever is held;
    // with neither, it keeps its old value. The choice is saved before leaving. leaveTo comes last
    // because it resets this very subscription, so nothing may follow it here.
    nextSlotListener_ = scene.context().bus.subscribe("goToNextSlot", [this](creator::Event&) {
        auto& g = scene.context().globals;
        if (const int* city = std::get_if<int>(&g.slot))
            g.appdata.playing_slot = static_cast<double>(*city);
        else if (const std::string* name = std::get_if<std::string>(&g.slot))
            g.appdata.playing_slot = *name;
        scene.context().saves.updateAppData(g.appdata);
        leaveTo("loading", {{"whatToLoad", "slot"}});
    });
    keyListener_ = scene.context().services.input.addKeyListener(
        [this](const qe::KeyEvent& e) { return key(e.name, e.phase == qe::KeyPhase::Down); });
}

// Runs from both leaveTo and the destructor, so it has to bear a second call: a key listener
// number of 0 means none is registered. The autoplay and feature subscriptions are made in other
// methods but end here too.
void Controls::removeListeners() {
    if (keyListener_) scene.context().services.input.removeKeyListener(keyListener_);
    keyListener_ = 0;
    for (creator::Subscription* s :
         {&coinsListener_, &nextSlotListener_, &autoPlayListener_, &cancelAutoPlayListener_, &gambleListener_,
          &featureEndListener_})
        s->reset();
}

// Keys must do no more than a touch could. The button and its parents have to be visible, and the
// first object hit at the middle of its box has to be the button itself, so one covered there by a
// window does not answer.
bool Controls::reachable(const PushButton* button) const {
    if (!button || !button->isVisible) return false;
    for (const qe::DisplayObject* o = button; o; o = o->parent())
        if (!o->isVisible) return false;
    qe::RectF box;
    if (!button->contentBounds(box)) return false;
    const auto hits = scene.context().services.input.hitTest(box.x + box.w / 2, box.y + box.h / 2);
    return !hits.empty() && hits.front() == button;
}

// The result tells the input whether the key was used here; false leaves it to other listeners.
bool Controls::key(const std::string& name, bool down) {
    if (left_) return false;
    if (name == "space") {
        if (down) {
            if (spaceDown_) return true;  // a held key: one press
            // Skipping a win show uses up the press without setting spaceDown_, so letting go of
            // the key afterwards does not spin.
            if (specWin::skipWinShow(scene.context())) return true;
            PushButton* face = visibleFace();
            if (!reachable(face)) return false;
            spaceDown_ = true;
            face->fire(ButtonPhase::Press);
        } else {
            if (!spaceDown_) return false;
            spaceDown_ = false;
            // The face is looked up again because the press may have changed it: pressing the
            // autoplay face cancels autoplay, which shows the spin face, and that one gets the
            // release. With no face visible the release still goes to spinHandler, so that the
            // hold timer started by the press does not run on.
            if (PushButton* face = visibleFace()) face->fire(ButtonPhase::Release);
            else spinHandler(ButtonPhase::Release);
        }
        return true;
    }
    if (!down) return false;
    PushButton* target = nullptr;
    if (name == "up") target = increaseBtn;
    else if (name == "down") target = decreaseBtn;
    else if (name == "escape") target = mapButton;
    else if (name == "m") target = scene.context().sounds.isOn() ? volumeOn : volumeOff;
    else if (name == "s") target = settingsButton;
    else if (name == "a") return openAutoplayMenu();
    if (!target || !reachable(target)) return false;
    // The top bar's buttons act on Release alone, so one key press is passed on as a release, and
    // letting go of the key does nothing more.
    target->fire(ButtonPhase::Release);
    return true;
}

void Controls::leaveTo(const std::string& name, const nlohmann::json& params) {
    if (left_) return;
    // Set before anything is torn down: cancelling autoplay below calls back into these controls,
    // and spinHandler, evaluationFinished and key refuse work once this is set. It also makes a
    // second call return at once.
    left_ = true;
    spaceDown_ = false;
    scene.context().timers.cancel(timer);
    timer = {};
    // Our own listeners go first, by their identifiers, so that nothing of a later scene is hit.
    const int key = keyListener_;
    // Cleared here so that removeListeners below does not remove the same number again.
    keyListener_ = 0;
    if (key) scene.context().services.input.removeKeyListener(key);
    gambleListener_.reset();
    menu_.reset();
    scene.leave();  // dispatches "cancelAutoPlay", which ends autoplay and its listeners
    // Has to come after scene.leave(): the "cancelAutoPlay" listener must still be subscribed
    // then, to switch autoplay off and end a running plan.
    removeListeners();
    qe::SceneOptions o;
    o.effect = "crossFade";
    o.timeMs = 400;
    // The next scene gets a JSON object even when the caller passes something else.
    o.params = params.is_object() ? params : nlohmann::json::object();
    scene.app().scenes().gotoScene(name, o);
}

// What a win show needs of the spin button. The faces go out as handles, not pointers, and
// cancelTimer checks that the controls still exist before it touches their timer, since a show may
// hold on to these longer than the controls live.
specWin::SpinButtonRef Controls::celebrationSpinButton() {
    specWin::SpinButtonRef r;
    SlotScene* s = &scene;
    r.autoPlay = [s] { return s->spin().spinButton.autoPlay; };
    r.setAutoPlay = [s](bool on) { s->setAutoPlay(on); };
    std::weak_ptr<bool> alive = alive_;
    r.cancelTimer = [this, alive] {
        if (alive.expired()) return;
        scene.context().timers.cancel(timer);
        timer = {};
    };
    if (spinBtn) r.spinBtn = spinBtn->handle();
    if (stopBtn) r.stopBtn = stopBtn->handle();
    if (autoplayBtn) r.autoplayBtn = autoplayBtn->handle();
    return r;
}

// Run when a show is skipped: both amounts jump to their final values. The win and the coins are
// read when the function is called, not when it is made, so it shows what has been paid up to the
// skip.
std::function<void()> Controls::countUpAtOnce() {
    std::weak_ptr<bool> alive = alive_;
    return [this, alive] {
        if (alive.expired()) return;
        if (winAmount) winAmount->update(scene.gVariables().winAmount, false);
        if (coinsAmount) coinsAmount->update(scene.context().wallet.coins(), false);
    };
}

Controls* controlsOf(SlotScene& scene) { return scene.controls(); }

}  // namespace game::slot::controls
