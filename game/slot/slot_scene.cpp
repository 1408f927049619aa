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

SlotScene::SlotScene(qe::App& a, Context& c) : app(a), context(c) {}

// One wait for an event of another module, watched so that it can't wait for ever.
struct SlotScene::Wait {
    std::string event;
    int listener = 0;
    std::function<bool()> gone;  // the thing waited for no longer exists
    std::function<void()> fn;
    bool done = false;
};

SlotScene::~SlotScene() {
    for (auto& w : waits_)
        if (w->listener) context.bus.removeRuntimeListener(w->event, w->listener);
    waits_.clear();
    context.timers.cancel(waitWatch_);
    context.timers.cancel(readyTimer_);
    if (frameListener_) app.removeFrameListener(frameListener_);
    removeListeners();
}

void SlotScene::create(qe::Group& v, const qe::SceneParams&) {
    view = &v;
    auto& g = context.globals;
    hasLeveled.reset();
    levelUpTo = g.level;
    hasSpecWinGroup = false;
    activeSpecWinGroup.clear();

    contentGroup = qe::newGroup(v);
    behindGroup = qe::newGroup(v);
    rowsGroup = qe::newGroup(v);
    reelShadeGroup = qe::newGroup(v);
    uiGroup = qe::newGroup(v);
    // Win groups stand in front of the reels (the symbol pictures are opaque tiles, so a payline
    // behind them could never be seen) and behind every other member of the ui layer.
    winLayer = qe::newGroup(*uiGroup);
    frontGroup = qe::newGroup(v);
    g.session += 1;
    g.scene = "slot";

    // A machine whose definition breaks a rule never opens: the player goes back to the map.
    if (!g.machine) {
        auto loaded = slot_rules::loadDefinition(g.slot_array);
        if (!loaded.ok()) {
            refused_ = true;
            scenes::showRefusal(context.alerts, slot_rules::machineName(g.slot_array), loaded.errors);
            qe::App* owner = &app;
            context.timers.performWithDelay(1, [owner](const qe::TimerEvent&) { owner->scenes().gotoScene("start"); });
            return;
        }
        g.machine = std::move(*loaded.definition);
        g.machine->resolveMaxBetLevel();
        g.machine->sortReferencesDescending();
    }
    // The scene plays a copy; the machine of globals gets the feature state back when it goes.
    definition = *g.machine;
    gModes.bonus = &definition.modes.table;
    betLevel = definition.bets.min_betLevel;

    features_ = std::make_unique<FeatureModes>(*this);
    features_->playBgMusic();

    // Background pictures.
    bg = qe::newGroup(*contentGroup);
    qe::Image* back = qe::newImage(*bg, packageFile(context.services.temporary, definition, "background.jpg"), 568, 320);
    back->x = 240;
    back->y = 160;
    if (definition.modes.bonus.alternate_background) {
        qe::Image* bonus = qe::newImage(*bg, packageFile(context.services.temporary, definition, "background_bonus.jpg"), 568, 320);
        bonus->x = 240;
        bonus->y = 160;
        bonus->alpha = 0;
        backgroundBonus = bonus->handle();
    }
    if (definition.hasNumbers) {
        qe::Image* numbers = qe::newImage(*bg, packageFile(context.services.temporary, definition, "numbers.png"), 568, 320);
        numbers->x = 240;
        numbers->y = 160;
        numbers->alpha = 0.6f;
    }
    TopMenuOptions topOptions;
    topOptions.animate = true;
    TopMenu* bar = makeScene(context, *contentGroup, topOptions, &definition, context.services.temporary.string());
    topMenuBar_ = bar->handle();

    reels_ = std::make_unique<Reels>(*this);
    wins_ = std::make_unique<WinDisplay>(*this);
    reels_->onAllSettled = [this] { allColumnsSettled(); };
    addListeners();
    reels_->build(*rowsGroup);
    frameListener_ = app.addFrameListener([this](const qe::FrameEvent&) { frameStep(); });

    // The rail under the reels is decoration: it lies behind the spin button (made later in
    // this layer) and the ui layer's boxes, so it never covers what the player touches.
    rail = qe::newImageAt(*contentGroup, "line.png", 240 - 284, 271, 568, 5)->handle();

    // Reel area: column 1's left edge at placeX, row tops at paddingFromTop + spaceY.
    const auto& o = definition.machineOptions;
    const double left = 77 - o.picsSize / 2;
    rowsGroup->x = static_cast<float>(o.placeX - left);
    rowsGroup->y = static_cast<float>(o.paddingFromTop + o.spaceY);
    const double maskW = o.columnsAmount * (o.picsSize + o.spaceX);
    const double maskH = o.rowsAmount * o.picsSize + (o.rowsAmount - 1) * o.spaceY;

    // Touching a column asks it to stop, once per spin.
    for (Column& col : reels_->columns()) {
        const float cx = static_cast<float>(col.x(o));
        qe::Rect* area = qe::newRect(*rowsGroup, cx - static_cast<float>(o.picsSize + o.spaceX) / 2, 0,
                                     static_cast<float>(o.picsSize + o.spaceX), static_cast<float>(maskH));
        area->isVisible = false;
        area->isHitTestable = true;
        const int c = col.i;
        area->addTouchListener([this, c](const qe::TouchEvent&) {
            Column& touched = reels_->column(c);
            if (spinButton.hasTapped || touched.hasTappedCol || !spinInProgress) return false;
            touched.hasTappedCol = true;
            scheduleStop(c);
            return true;
        });
    }
    const std::string maskFile =
        (context.services.temporary / generateMaskFile::maskFileName(maskW, maskH, context.services.contentScale)).string();
    const float scale = 1.f / static_cast<float>(std::max(1, app.contentScale()));
    auto applyMask = [view = rowsGroup->groupHandle(), maskFile, o, scale](bool) {
        qe::Group* rows = view.get();
        if (!rows) return;
        rows->setMask(maskFile);
        // maskX, maskY place the mask's centre in the reel area's own coordinates.
        rows->maskX = static_cast<float>(o.maskX);
        rows->maskY = static_cast<float>(o.maskY);
        rows->maskScaleX = rows->maskScaleY = scale;
    };
    std::error_code ec;
    if (std::filesystem::exists(maskFile, ec)) {
        applyMask(false);
    } else {
        qe::log::warn("slot " + definition.city + ": reel mask " + maskFile + " is missing; drawing it now");
        generateMaskFile::genMaskFile(generateMaskFile::maskServicesOf(context), maskW, maskH, applyMask);
    }

    if (definition.reel_shade.set) {
        const auto& s = definition.reel_shade;
        qe::Image* shade = qe::newImage(*reelShadeGroup, "reel_shade.png", static_cast<float>(s.width),
                                        static_cast<float>(s.height));
        shade->anchorX = 0;
        shade->x = static_cast<float>(s.x);
        shade->y = static_cast<float>(s.y);
        shade->alpha = static_cast<float>(s.alpha);
    }
    controls_ = std::make_unique<controls::Controls>(*this);
    rubies_ = std::make_unique<RubiesBox>(*this);
    controls::Controls& c = *controls_;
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
        if (context.openCoinStore) context.openCoinStore();
    };
    // Each entry into a machine counts towards the rate prompt.
    if (context.checkHasRated) context.checkHasRated();
    info::attach(*this);
    history_panel::attach(*this);
    recorder_ = std::make_unique<RoundRecorder>(*this);
    reminder_ = reminder::attach(*this).handle();
}

void SlotScene::show(const qe::SceneParams&) {
    if (rubies_ && !left_) rubies_->entered();
}

void SlotScene::destroy() {
    closing();
    stopKeepingRounds();
    if (!refused_ && context.globals.machine) context.globals.machine->modes.table = definition.modes.table;
    if (frameListener_) app.removeFrameListener(frameListener_);
    frameListener_ = 0;
    if (reels_) reels_->cancelStops();
    if (wins_) wins_->clear();
    context.timers.cancel(readyTimer_);
    readyTimer_ = {};
    removeListeners();
}

TopMenu& SlotScene::topMenu() { return *static_cast<TopMenu*>(topMenuBar_.get()); }

void SlotScene::frameStep() {
    if (left_) return;
    if (reels_) reels_->frameStep();
    if (features_) features_->frameStep();
}

void SlotScene::startSpin() {
    if (refused_ || left_ || reels_->anySpinning()) return;
    clearWins();
    spinSettled = false;
    gVariables.isGameReady = false;
    activeSpecWinGroup.clear();
    spinInProgress = true;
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
    hasSpecWinGroup = hasSpecWinGroup && !specWinGroups.empty();
}

void SlotScene::showTopText(const std::string& text) {
    if (auto* bar = static_cast<TopMenu*>(topMenuBar_.get())) bar->broadCast(text);
}

bool SlotScene::isAnyColumnStopping() const { return reels_ && reels_->anyStopping(); }

void SlotScene::setBetLevel(int level) {
    betLevel = std::clamp(level, 1, slot_rules::kBetLevels);
    if (reels_) reels_->updateRubies(betLevel);
    if (wins_) wins_->updateRubies(betLevel);
}

double SlotScene::currentBet() const { return slot_rules::betForLevel(betLevel); }

float SlotScene::reelsCentreX() const {
    const auto& o = definition.machineOptions;
    // Column 1's left edge at placeX; the last column's right edge columnsAmount - 1 steps on.
    return static_cast<float>(o.placeX + ((o.columnsAmount - 1) * (o.picsSize + o.spaceX) + o.picsSize) / 2);
}

controls::layout::BottomBar SlotScene::bottomBar() const { return controls::layout::bottomBar(app.px(), reelsCentreX()); }

void SlotScene::allColumnsSettled() {
    spinSettled = true;
    isSettling = true;
    evaluateSpin();
    const double pause = definition.machineOptions.delayBetweenPlays * reels_->pace().timeScale;
    context.timers.cancel(readyTimer_);
    readyTimer_ = context.timers.performWithDelay(std::max(1.0, pause), [this](const qe::TimerEvent&) {
        readyTimer_ = {};
        if (!hasSpecWinGroup) gVariables.isGameReady = true;
        spinButton.hasTapped = false;
        isSettling = false;
        spinInProgress = false;
        for (auto& [key, entry] : context.sounds.sounds()) entry.isPlaying = false;
        for (Column& col : reels_->columns()) col.playSound = {};
        if (onReadyForSpin) onReadyForSpin();
    });
    if (onSpinSettled) onSpinSettled();
}

void SlotScene::evaluateSpin() {
    wins_->evaluate([this] {
        // Level-up, autoplay, then the feature's continuation.
        if (rubies_) rubies_->evaluationFinished();
        if (onEvaluationFinished) onEvaluationFinished();
        if (features_) features_->evaluationFinished();
    });
}

qe::Group* SlotScene::celebrate(const std::string& kind, const Celebrate& what) {
    if (!generateDollars) return nullptr;
    qe::Group* shown = generateDollars(*this, kind, what);
    if (!shown) return nullptr;
    specWinGroups.push_back(shown->groupHandle());
    hasSpecWinGroup = true;
    activeSpecWinGroup = kind;
    return shown;
}

void SlotScene::afterCelebrations(std::function<void()> fn) {
    if (!hasSpecWinGroup) return fn();
    waitFor("animationComplete",
            [this] {
                return std::none_of(specWinGroups.begin(), specWinGroups.end(),
                                    [](const auto& h) { return h.valid(); });
            },
            std::move(fn));
}

void SlotScene::afterBonusWindow(std::function<void()> fn) {
    // Gone: a window was open since the wait began and none is open now.
    auto sawOpen = std::make_shared<bool>(showBonusWindow::openWindows(context) > 0);
    waitFor("bonusWindowShowed",
            [this, sawOpen] {
                const bool open = showBonusWindow::openWindows(context) > 0;
                *sawOpen = *sawOpen || open;
                return *sawOpen && !open;
            },
            std::move(fn));
}

void SlotScene::waitFor(std::string event, std::function<bool()> gone, std::function<void()> fn) {
    auto w = std::make_shared<Wait>();
    w->event = std::move(event);
    w->gone = std::move(gone);
    w->fn = std::move(fn);
    waits_.push_back(w);
    w->listener = context.bus.addRuntimeListener(w->event, [this, w](creator::Event&) {
        if (w->done) return;
        w->done = true;
        context.bus.removeRuntimeListener(w->event, w->listener);
        w->listener = 0;
        auto then = std::move(w->fn);
        then();
    });
    watchWaits();
}

// Every half second while something is awaited: a wait whose object went away without its
// event runs anyway, so the machine always comes back.
void SlotScene::watchWaits() {
    if (waitWatch_) return;
    waitWatch_ = context.timers.performWithDelay(
        500,
        [this](const qe::TimerEvent&) {
            std::vector<std::shared_ptr<Wait>> due;
            for (auto& w : waits_)
                if (!w->done && w->gone && w->gone()) due.push_back(w);
            for (auto& w : due) {
                w->done = true;
                if (w->listener) context.bus.removeRuntimeListener(w->event, w->listener);
                w->listener = 0;
                qe::log::warn("slot " + definition.city + ": \"" + w->event +
                              "\" never came (what it waits for is gone); the machine goes on");
                if (w->event == "animationComplete") {
                    hasSpecWinGroup = false;
                    gVariables.isGameReady = true;
                }
                auto fn = std::move(w->fn);
                if (fn) fn();
            }
            std::erase_if(waits_, [](const auto& w) { return w->done; });
            if (waits_.empty()) {
                context.timers.cancel(waitWatch_);
                waitWatch_ = {};
            }
        },
        0);
}

void SlotScene::openBonusWindow(const std::string& kind, double win) {
    showBonusWindow::Request r;
    r.kind = kind;
    r.view = view;
    if (controls_) r.spinButton = controls_->celebrationSpinButton();
    r.autoSpinWinDelay = definition.machineOptions.autoSpinWinDelay;
    r.win = win;
    showBonusWindow::show(context, std::move(r));
}

void SlotScene::closing() {
    if (refused_) return;
    if (rubies_) rubies_->creditPending();
    if (features_) features_->creditUnpaid();
}

void SlotScene::addListeners() {
    auto listen = [this](const char* name, creator::RuntimeListener fn) {
        listeners_.push_back(context.bus.subscribe(name, std::move(fn)));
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
    if (auto* r = dynamic_cast<reminder::PlayReminder*>(reminder_.get())) r->stop();
}

void SlotScene::leave() {
    if (left_) return;
    context.sounds.playSound("button");
    context.bus.dispatchEvent("cancelAutoPlay");
    clearWins();
    if (reels_) reels_->cancelStops();
    context.timers.cancelAll();
    context.transitions.cancelAll();
    if (qe::Rect* blocker = creator::makePreventTouch(context.screen); view) view->adopt(blocker);
    context.sounds.stopAllSounds();
    if (frameListener_) app.removeFrameListener(frameListener_);
    frameListener_ = 0;
    removeListeners();
    for (const char* name : {"setMode", "levelUp", "spinColumns", "playBgMusic", "stopBgMusic", "goToNextSlot",
                             "coinsAmountUpdate", "greenLayer_makePreventTouch"})
        context.bus.removeRuntimeListener(name);
    for (auto& w : waits_)
        if (w->listener) context.bus.removeRuntimeListener(w->event, w->listener);
    waits_.clear();
    waitWatch_ = {};
    closing();
    stopKeepingRounds();  // after what closing() credits
    rubies_.reset();
    left_ = true;
}

void registerSlotScene(qe::App& app, Context& context) {
    app.scenes().registerScene("slot", [&app, &context] { return std::make_unique<SlotScene>(app, context); });
}

}  // namespace game::slot
