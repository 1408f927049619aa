/*
 * Runs one machine's scene: create() builds the layers, reels, controls and boxes over a private
 * copy of the machine definition, and the other methods carry a spin from start to payout. The
 * "spinColumns" event leads to startSpin(), the reels call allColumnsSettled() when the last
 * column stops, the wins are evaluated, and a timer then reopens the machine for the next spin.
 * The flags in spin_ and gVariables_ mark how far a spin has got, while refused_ and left_ switch
 * the scene off. A refused machine leaves most parts unbuilt, which is why many methods test their
 * pointers first. Pending credits are paid through closing() before the parts holding them go
 * away.
 */
#include "game/slot/slot_scene.h"

#include <algorithm>
#include <filesystem>

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/display/factory.h"
#include "game/core/anim/timers.h"
#include "game/core/anim/transitions.h"
#include "game/core/context/context.h"
#include "game/core/mask/generate_mask_file.h"
#include "game/core/scenes/machine_choice.h"
#include "game/core/ui/alerts.h"
#include "game/core/ui/display_ops.h"
#include "game/celebrations/bonus_window.h"
#include "game/celebrations/spec_win.h"
#include "game/slot/controls/controls.h"
#include "game/slot/modes/feature_modes.h"
#include "game/slot/rubies/rubies_box.h"
#include "game/slot/history/history_panel.h"
#include "game/slot/history/round_recorder.h"
#include "game/slot/info/info_screen.h"
#include "game/slot/reminder/play_reminder.h"
#include "game/slot/package_paths.h"
#include "game/slot/reels/reels.h"
#include "game/slot/top_menu/top_menu.h"
#include "game/slot/wins/win_display.h"
#include "game/slot_rules/bet_ladder.h"


namespace game::slot {

// The ready timer and the frame listener both capture this, so they have to be gone before the
// members are. destroy() and leave() set frameListener_ to 0, which keeps it from being removed
// twice.
SlotScene::~SlotScene() {
    celebrations_->stopWaiting();
    context_.timers.cancel(readyTimer_);
    if (frameListener_) app_.removeFrameListener(frameListener_);
    removeListeners();
}

void SlotScene::create(qe::Group& v, const qe::SceneParams&) {
    SceneLayers& l = layers_;
    l.view = &v;
    auto& g = context_.globals;

    // Creation order is drawing order here: a group made later in the same parent stands in front
    // of the earlier ones, so moving one of these lines changes what covers what.
    l.contentGroup = qe::newGroup(v);
    l.behindGroup = qe::newGroup(v);
    l.rowsGroup = qe::newGroup(v);
    l.reelShadeGroup = qe::newGroup(v);
    l.uiGroup = qe::newGroup(v);
    // Win groups stand in front of the reels (the symbol pictures are opaque tiles, so a payline
    // behind them could never be seen) and behind every other member of the ui layer.
    l.winLayer = qe::newGroup(*l.uiGroup);
    l.frontGroup = qe::newGroup(v);
    g.session += 1;
    g.scene = "slot";

    // A machine whose definition breaks a rule never opens: the player goes back to the map.
    if (!g.machine) {
        auto loaded = slot_rules::loadDefinition(g.slot_array);
        if (!loaded.ok()) {
            // Set before the early return, because nothing below has been built. startSpin(),
            // closing() and destroy() read it to avoid working on, or writing back, a machine that
            // was never loaded.
            refused_ = true;
            scenes::showRefusal(context_.alerts, slot_rules::machineName(g.slot_array), loaded.errors);
            qe::App* owner = &app_;
            // The scene change is put off to a timer so that it does not happen inside create().
            // The callback holds only the app pointer, not this, so it does not depend on this
            // scene still existing.
            context_.timers.performWithDelay(1, [owner](const qe::TimerEvent&) { owner->scenes().gotoScene("start"); });
            return;
        }
        g.machine = std::move(*loaded.definition);
        g.machine->resolveMaxBetLevel();
        g.machine->sortReferencesDescending();
    }
    // The scene plays a copy; the machine of globals gets the feature state back when it goes.
    definition_ = *g.machine;
    spin_.betLevel = definition_.bets.min_betLevel;

    // The reels are made first (they only keep what they are given); the feature modes move them.
    reels_ = std::make_unique<Reels>(*this, reelCommands());
    // The modes receive the table inside definition_, so the copy above has to be made first.
    // destroy() later hands that same table back to globals.
    features_ = std::make_unique<FeatureModes>(*this, *reels_, *celebrations_, definition_.modes.table, modeCommands());
    features_->playBgMusic();
    buildBackground();
    TopMenuOptions topOptions;
    topOptions.animate = true;
    TopMenu* bar = makeScene(context_, *l.contentGroup, topOptions, &definition_, context_.services.temporary.string());
    topMenuBar_ = bar->handle();

    wins_ = std::make_unique<WinDisplay>(*this, *reels_, winDisplayNeeds());
    reels_->onAllSettled = [this] { allColumnsSettled(); };
    addListeners();
    reels_->build(*l.rowsGroup);
    frameListener_ = app_.addFrameListener([this](const qe::FrameEvent&) { frameStep(); });

    // The rail under the reels is decoration: it lies behind the spin button (made later in
    // this layer) and the ui layer's boxes, so it never covers what the player touches.
    rail_ = qe::newImageAt(*l.contentGroup, "line.png", 240 - 284, 271, 568, 5)->handle();

    // Reel area: column 1's left edge at placeX, row tops at paddingFromTop + spaceY.
    const auto& o = definition_.machineOptions;
    // Inside the rows group the first column is centred at x = 77, so its left edge is 77 minus
    // half a picture. With picsSize 60 that is 47; with placeX 90 the group moves to x = 43, and
    // local 47 lands on 90.
    const double left = 77 - o.picsSize / 2;
    l.rowsGroup->x = static_cast<float>(o.placeX - left);
    l.rowsGroup->y = static_cast<float>(o.paddingFromTop + o.spaceY);
    // The width counts one spaceX per column, but the height counts spaceY only between rows. Five
    // columns and three rows of 60 with spaceX 10 and spaceY 5 give 350 by 190.
    const double maskW = o.columnsAmount * (o.picsSize + o.spaceX);
    const double maskH = o.rowsAmount * o.picsSize + (o.rowsAmount - 1) * o.spaceY;

    // Touching a column asks it to stop, once per spin.
    for (Column& col : reels_->columns()) {
        const float cx = static_cast<float>(col.x(o));
        // Each area is one picture plus one gap wide and centred on its column, so neighbouring
        // areas meet and a touch in the gap still belongs to a column.
        qe::Rect* area = qe::newRect(*l.rowsGroup, cx - static_cast<float>(o.picsSize + o.spaceX) / 2, 0,
                                     static_cast<float>(o.picsSize + o.spaceX), static_cast<float>(maskH));
        // An invisible object normally gets no touches; isHitTestable makes this one receive them
        // without being drawn.
        area->isVisible = false;
        area->isHitTestable = true;
        const int c = col.i;
        area->addTouchListener([this, c](const qe::TouchEvent&) {
            if (spin_.spinButton.hasTapped || !spin_.spinInProgress) return false;
            return reels_->stopByTouch(c);
        });
    }
    const std::string maskFile =
        (context_.services.temporary / generateMaskFile::maskFileName(maskW, maskH, context_.services.contentScale))
            .string();
    // The mask picture is scaled down by the content scale: at 2 it is shown at 0.5. The lower
    // bound of 1 prevents a division by zero.
    const float scale = 1.f / static_cast<float>(std::max(1, app_.contentScale()));
    // The callback may run after a mask has been drawn, so it keeps a handle to the rows group and
    // its own copy of the options. If the group is gone by then, it does nothing.
    auto applyMask = [view = l.rowsGroup->groupHandle(), maskFile, o, scale](bool) {
        qe::Group* rows = view.get();
        if (!rows) return;
        rows->setMask(maskFile);
        // maskX, maskY place the mask's centre in the reel area's own coordinates.
        rows->maskX = static_cast<float>(o.maskX);
        rows->maskY = static_cast<float>(o.maskY);
        rows->maskScaleX = rows->maskScaleY = scale;
    };
    // With an error code, exists() reports a failed lookup as false instead of throwing, so an
    // unreadable path also leads to drawing the mask.
    std::error_code ec;
    if (std::filesystem::exists(maskFile, ec)) {
        applyMask(false);
    } else {
        qe::log::warn("slot " + definition_.city + ": reel mask " + maskFile + " is missing; drawing it now");
        generateMaskFile::genMaskFile(generateMaskFile::maskServicesOf(context_), maskW, maskH, applyMask);
    }

    if (definition_.reel_shade.set) {
        const auto& s = definition_.reel_shade;
        qe::Image* shade = qe::newImage(*l.reelShadeGroup, "reel_shade.png", static_cast<float>(s.width),
                                        static_cast<float>(s.height));
        shade->anchorX = 0;
        shade->x = static_cast<float>(s.x);
        shade->y = static_cast<float>(s.y);
        shade->alpha = static_cast<float>(s.alpha);
    }
    controls_ = std::make_unique<controls::Controls>(*this);
    rubies_ = std::make_unique<RubiesBox>(*this, *reels_, *celebrations_, rubiesNeeds());
    controls::Controls& c = *controls_;
    // The ruby callbacks test rubies_ on every call because leave() destroys the box while
    // controls_ stays alive.
    c.rubyFlight = [this](float x, float y, int rubies) {
        if (rubies_) rubies_->flyRubies(rubies, x, y, RubySizing::UniSize);
    };
    c.rubiesFlying = [this] { return rubies_ && rubies_->flying(); };
    c.rubiesCounting = [this] { return rubies_ && rubies_->counting(); };
    c.finishRubiesCount = [this] {
        if (rubies_) rubies_->finishCount();
    };
    c.holdWindowWilds = [this] {
        if (features_) features_->holdWindowWilds();
    };
    // The coin box and the out-of-coins window's "shop" open the game's one coin store.
    c.openCoinStore = [this] {
        if (context_.openCoinStore) context_.openCoinStore();
    };
    // Each entry into a machine counts towards the rate prompt.
    if (context_.checkHasRated) context_.checkHasRated();
    info::attach(*this);
    history_panel::attach(*this);
    recorder_ = std::make_unique<RoundRecorder>(context_);
    reminder_ = reminder::attach(*this).handle();
}

void SlotScene::buildBackground() {
    // Background pictures.
    SceneLayers& l = layers_;
    l.bg = qe::newGroup(*l.contentGroup);
    qe::Image* back =
        qe::newImage(*l.bg, packageFile(context_.services.temporary, definition_, "background.jpg"), 568, 320);
    back->x = 240;
    back->y = 160;
    // The second picture starts fully transparent over the first. Its handle in layers_ stays
    // empty for machines without an alternate background, so users of it must check.
    if (definition_.modes.bonus.alternate_background) {
        qe::Image* bonus = qe::newImage(
            *l.bg, packageFile(context_.services.temporary, definition_, "background_bonus.jpg"), 568, 320);
        bonus->x = 240;
        bonus->y = 160;
        bonus->alpha = 0;
        l.backgroundBonus = bonus->handle();
    }
    if (definition_.hasNumbers) {
        qe::Image* numbers =
            qe::newImage(*l.bg, packageFile(context_.services.temporary, definition_, "numbers.png"), 568, 320);
        numbers->x = 240;
        numbers->y = 160;
        numbers->alpha = 0.6f;
    }
}

void SlotScene::show(const qe::SceneParams&) {
    // rubies_ is null for a refused machine and after leave(), so the box is entered only in a
    // scene that can be played.
    if (rubies_ && !left_) rubies_->entered();
}

void SlotScene::destroy() {
    closing();
    stopKeepingRounds();
    // Only the modes table goes back to the shared machine; other changes to definition_, and the
    // bet level in spin_, end with the scene.
    if (!refused_ && context_.globals.machine) context_.globals.machine->modes.table = definition_.modes.table;
    if (frameListener_) app_.removeFrameListener(frameListener_);
    frameListener_ = 0;
    if (reels_) reels_->cancelStops();
    if (wins_) wins_->clear();
    context_.timers.cancel(readyTimer_);
    readyTimer_ = {};
    removeListeners();
}

// The result points into definition_, so it must not be kept longer than the scene.
GModes SlotScene::gModes() const {
    GModes g;
    g.bonus = &definition_.modes.table;
    return g;
}

void SlotScene::showWinAmount(double target, bool sound) {
    if (hooks_.winAmountChanged) hooks_.winAmountChanged(target, sound);
}

void SlotScene::showGambleButtons() {
    if (hooks_.showGambleButtons) hooks_.showGambleButtons();
}

void SlotScene::openCoinStore() {
    if (context_.openCoinStore) context_.openCoinStore();
}

// Needs the bar to exist: the handle is dereferenced unchecked, unlike in showTopText().
TopMenu& SlotScene::topMenu() { return *static_cast<TopMenu*>(topMenuBar_.get()); }

void SlotScene::frameStep() {
    if (left_) return;
    if (reels_) reels_->frameStep();
    if (features_) features_->frameStep();
}

void SlotScene::startSpin() {
    // A request during a spin is dropped, not queued. refused_ is tested first because reels_ is
    // null in a refused scene.
    if (refused_ || left_ || reels_->anySpinning()) return;
    clearWins();
    spin_.spinSettled = false;
    gVariables_.isGameReady = false;
    celebrations_->spinStarted();
    spin_.spinInProgress = true;
    reels_->putInMotion();
}

void SlotScene::scheduleStop(int column) {
    if (reels_) reels_->scheduleStop(column);
}

void SlotScene::stopAll() {
    if (reels_) reels_->stopAll();
}

void SlotScene::clearWins() {
    if (wins_) wins_->clear();
    celebrations_->showsCleared();
}

void SlotScene::showTopText(const std::string& text) {
    if (auto* bar = static_cast<TopMenu*>(topMenuBar_.get())) bar->broadCast(text);
}

bool SlotScene::isAnyColumnStopping() const { return reels_ && reels_->anyStopping(); }

void SlotScene::setBetLevel(int level) {
    // Out-of-range levels are pulled to the nearest end, so 0 becomes 1. The reels and wins are
    // then given the clamped value, not the argument.
    spin_.betLevel = std::clamp(level, 1, slot_rules::kBetLevels);
    if (reels_) reels_->updateRubies(spin_.betLevel);
    if (wins_) wins_->updateRubies(spin_.betLevel);
}

float SlotScene::reelsCentreX() const {
    const auto& o = definition_.machineOptions;
    // Column 1's left edge at placeX; the last column's right edge columnsAmount - 1 steps on.
    return static_cast<float>(o.placeX + ((o.columnsAmount - 1) * (o.picsSize + o.spaceX) + o.picsSize) / 2);
}

controls::layout::BottomBar SlotScene::bottomBar() const {
    return controls::layout::bottomBar(app_.px(), reelsCentreX());
}

// Evaluation starts at once, but spinInProgress and isSettling stay true through the pause, so the
// spin is not over until the timer fires. The pause follows the reels' pace: a delay of 500 at
// time scale 0.5 waits 250 ms, and never less than 1.
void SlotScene::allColumnsSettled() {
    spin_.spinSettled = true;
    spin_.isSettling = true;
    evaluateSpin();
    const double pause = definition_.machineOptions.delayBetweenPlays * reels_->pace().timeScale;
    context_.timers.cancel(readyTimer_);
    readyTimer_ = context_.timers.performWithDelay(std::max(1.0, pause), [this](const qe::TimerEvent&) {
        readyTimer_ = {};
        // While a celebration window is up, the game is not marked ready here, although the spin
        // flags below are still cleared.
        if (!celebrations_->hasSpecWinGroup()) gVariables_.isGameReady = true;
        spin_.spinButton.hasTapped = false;
        spin_.isSettling = false;
        spin_.spinInProgress = false;
        for (auto& [key, entry] : context_.sounds.sounds()) entry.isPlaying = false;
        reels_->forgetStopSounds();
        if (hooks_.readyForSpin) hooks_.readyForSpin();
    });
    if (hooks_.spinSettled) hooks_.spinSettled();
}

void SlotScene::evaluateSpin() {
    wins_->evaluate([this] {
        // Level-up, autoplay, then the feature's continuation.
        if (rubies_) rubies_->evaluationFinished();
        if (hooks_.evaluationFinished) hooks_.evaluationFinished();
        if (features_) features_->evaluationFinished();
    });
}

// Reached from the "gameClosing" event, leave() and destroy(), so it can run more than once for
// one scene. After leave() the ruby box is gone and only the features are asked.
void SlotScene::closing() {
    if (refused_) return;
    if (rubies_) rubies_->creditPending();
    if (features_) features_->creditUnpaid();
}

void SlotScene::addListeners() {
    auto listen = [this](const char* name, creator::RuntimeListener fn) {
        // The subscriptions live in listeners_, and clearing that list is how removeListeners()
        // ends them. Their callbacks capture this, so the list must not outlive the scene.
        listeners_.push_back(context_.bus.subscribe(name, std::move(fn)));
    };
    listen("spinColumns", [this](creator::Event&) { startSpin(); });
    listen("setMode", [this](creator::Event& e) {
        if (features_) features_->setMode(e);
    });
    listen("playBgMusic", [this](creator::Event&) {
        if (features_) features_->playBgMusic();
    });
    listen("stopBgMusic", [this](creator::Event&) {
        if (features_) features_->stopBgMusic();
    });
    listen("gameClosing", [this](creator::Event&) { closing(); });
}

void SlotScene::removeListeners() { listeners_.clear(); }

void SlotScene::stopKeepingRounds() {
    if (recorder_) recorder_->close();
    // The cast gives null both for an empty handle and for an object of another type, so this is
    // also fine when no reminder was attached.
    if (auto* r = dynamic_cast<reminder::PlayReminder*>(reminder_.get())) r->stop();
}

// The order matters. Autoplay is cancelled while the controls still listen, timers and transitions
// stop before anything is taken apart, and pending credits are paid before the ruby box is
// destroyed. left_ is set last and makes a second call return at once.
void SlotScene::leave() {
    if (left_) return;
    context_.sounds.playSound("button");
    context_.bus.dispatchEvent("cancelAutoPlay");
    clearWins();
    if (reels_) reels_->cancelStops();
    // This also drops the ready timer, so a spin that was still settling does not reopen the
    // machine after the player has left.
    context_.timers.cancelAll();
    context_.transitions.cancelAll();
    if (qe::Rect* blocker = creator::makePreventTouch(context_.screen); layers_.view) layers_.view->adopt(blocker);
    context_.sounds.stopAllSounds();
    if (frameListener_) app_.removeFrameListener(frameListener_);
    frameListener_ = 0;
    // Each part takes away exactly its own listeners; another module's on the same events stay.
    removeListeners();
    if (controls_) controls_->removeListeners();
    celebrations_->stopWaiting();
    closing();
    stopKeepingRounds();  // after what closing() credits
    rubies_.reset();
    left_ = true;
}

void registerSlotScene(qe::App& app, Context& context) {
    // The factory keeps references, so the app and the context must live as long as the
    // registration; each call builds a fresh scene.
    app.scenes().registerScene("slot", [&app, &context] { return std::make_unique<SlotScene>(app, context); });
}

}  // namespace game::slot
