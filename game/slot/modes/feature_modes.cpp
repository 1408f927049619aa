/*
 * Runs the bonus and scatter modes from win to payout. A "setMode" event enters through setMode
 * and goes to won, which starts the celebration, prepares the bonus table and pushes the mode, or
 * to ended, which settles the winnings and pops it. Features finish by dispatching "setMode" with
 * type "regular", so every ending takes the same path through ended. In between,
 * evaluationFinished ends sticking wilds or starts a moving-wilds step, which frameStep then
 * carries out. Delayed callbacks hold a weak pointer to alive_ and must test it before touching
 * the object.
 */
#include "game/slot/modes/feature_modes.h"

#include "codec/number.h"
#include "engine/core/log.h"
#include "engine/time/easing.h"
#include "game/core/context/context.h"
#include "game/core/ui/display_ops.h"
#include "game/core/ui/strings.h"
#include "game/slot/celebrations_host/celebrations_host.h"
#include "game/slot/machine_state.h"
#include "game/slot/modes/scatter_pick_game.h"
#include "game/slot/reels/reels.h"
#include "game/slot/wins/win_display.h"
#include "game/slot_rules/feature_rules.h"
#include "game/slot_rules/reel_timing.h"

namespace game::slot {

using slot_rules::Feature;
using slot_rules::Mode;
using slot_rules::SymbolKind;

namespace {
// Subtracting frame distances leaves rounding residue; a remainder this small counts as a finished
// step.
constexpr double kEps = 1e-6;
}  // namespace

// The machine, reels, celebrations and table are kept as references and must outlive this object.
// Single commands may be empty, which is why each is tested before it is called.
FeatureModes::FeatureModes(const MachineState& machine, Reels& reels, CelebrationsHost& celebrations,
                           slot_rules::BonusTable& table, ModeCommands commands)
    : scene_(machine), reels_(reels), celebrations_(celebrations), table_(table), commands_(std::move(commands)) {}

FeatureModes::~FeatureModes() {
    *alive_ = false;
    // Both blockers were adopted by the scene's groups, so they are deleted explicitly here rather
    // than left in the display tree.
    unblock();
    creator::deleteObject(scatterBlocker_);
}

// Zero in regular play and once paidOut_ is set; otherwise the whole winAmount is still owed.
double FeatureModes::unpaidWin() const {
    if (paidOut_ || scene_.gVariables().mode.isRegular()) return 0;
    return scene_.gVariables().winAmount;
}

void FeatureModes::creditUnpaid() {
    const double win = unpaidWin();
    if (!(win > 0)) return;
    // Set before the wallet call, so a second call, or a later end of the bonus, finds nothing
    // left to pay.
    paidOut_ = true;
    scene_.context().wallet.addCoins(wallet::Reason::FeaturePayment, win, false);
    qe::log::info("slot " + scene_.definition().city + ": the running feature's " + creator::amountText(win) +
                  " coins are credited as the game closes");
}

void FeatureModes::playBgMusic() {
    if (!scene_.definition().bgMusic.hasBgMusic) return;
    // The old channel is stopped before bgMusic_ is overwritten; otherwise its endless loop would
    // play on with no handle to stop it.
    if (bgMusic_) scene_.context().sounds.stopSound(bgMusic_);
    sounds::PlayOptions o;
    o.loops = -1;
    bgMusic_ = scene_.context().sounds.playBackgroundTheme(o);
}

void FeatureModes::playFeatureMusic(const std::string& sound) {
    scene_.context().sounds.stopSound(bgMusic_);
    sounds::PlayOptions loop;
    loop.loops = -1;
    // Feature music shares bgMusic_ with the theme, so stopBgMusic and playBgMusic stop it as
    // well.
    bgMusic_ = scene_.context().sounds.playSound(sound, loop);
}

void FeatureModes::stopBgMusic() {
    if (bgMusic_) scene_.context().sounds.stopSound(bgMusic_);
    bgMusic_.reset();
}

// Types other than "bonus", "scatter" and "regular" are ignored. An amount or win that is missing
// or not a number counts as 0.
void FeatureModes::setMode(const creator::Event& e) {
    const std::string type = e.value("type", "");
    if (type == "bonus" || type == "scatter") {
        int amount = 0;
        if (e.contains("amount") && e["amount"].is_number()) amount = e["amount"].get<int>();
        won(type, amount);
    } else if (type == "regular") {
        double win = 0;
        if (e.contains("win") && e["win"].is_number()) win = e["win"].get<double>();
        ended(e.value("was", ""), win);
    }
}

// Starts the celebration, then leaves the visible part of the feature to a callback that waits for
// the celebrations to finish.
void FeatureModes::won(const std::string& type, int amount) {
    Context& ctx = scene_.context();
    const Mode mode = type == "bonus" ? Mode::Bonus : Mode::Scatter;
    // Read before pushWonMode is called below; the music is stopped only when the feature starts
    // from regular play, not when it is won inside another one.
    const bool fromRegular = scene_.gVariables().mode.isRegular();
    ctx.bus.dispatchEvent("cancelAutoPlay");
    Celebrate what;
    what.hitsAmount = amount;
    celebrations_.celebrate(type, what);
    std::weak_ptr<bool> alive = alive_;
    if (mode == Mode::Scatter) {
        // Covers the screen from the win until the pick game reports that it is ready, when
        // startScatterPick's onReady removes it.
        qe::Rect* blocker = creator::makePreventTouch(ctx.screen);
        if (scene_.view()) scene_.view()->adopt(blocker);
        scatterBlocker_ = blocker->handle();
        if (fromRegular) ctx.bus.dispatchEvent("stopBgMusic");
        celebrations_.afterCelebrations([this, alive, amount] {
            if (!alive.expired()) startScatterPick(amount);
        });
    } else {
        auto& table = table_;
        const auto& bonus = scene_.definition().modes.bonus;
        const Feature feature = bonus.feature();
        if (feature == Feature::StickingWilds) {
            // Spins are added, so a further win extends a running bonus: with 4 left, a win worth
            // 10 gives 14.
            table.spins += slot_rules::stickingWildsSpinsWon(scene_.definition(), amount);
        } else if (feature == Feature::MovingWilds) {
            // Moving wilds set their spins instead of adding. These odds hold only until
            // startMovingWilds replaces them with odds based on the number of bonus symbols.
            table.oddsForWilds = bonus.oddsForWildsPercent.value_or(0);
            table.spins = bonus.spins;
        }
        if (fromRegular) ctx.bus.dispatchEvent("stopBgMusic");
        celebrations_.afterCelebrations([this, alive, feature, amount] {
            if (alive.expired()) return;
            if (feature == Feature::StickingWilds) showTopText(slot_rules::spinsLeftText(table_.spins));
            else if (feature == Feature::MovingWilds)
                startMovingWilds(amount);
        });
    }
    // A new win opens a new debt, even if an earlier feature was already paid.
    paidOut_ = false;
    if (commands_.pushWonMode) commands_.pushWonMode(mode);
}

// Settles the finished mode first and pops it afterwards, because the payment rules depend on the
// stack as it was during the feature.
void FeatureModes::ended(const std::string& was, double win) {
    Context& ctx = scene_.context();
    const auto& gv = scene_.gVariables();
    if (gv.mode.isRegular()) return;  // nothing is running: a stray event
    const Feature feature = scene_.definition().modes.bonus.feature();
    if (was == "bonus") {
        // Free-spin features clear their held wilds and open the bonus window with the event's
        // win; bonus games only refresh the texts. In both cases the wallet receives winAmount,
        // not the event's win.
        if (feature != Feature::BonusGame) {
            showTopText("Bonus pays " + creator::amountText(win));
            table_.held.clear();
            celebrations_.openBonusWindow("Bonus", win);
        } else {
            showTopText("Game pays " + creator::amountText(gv.winAmount));
            if (commands_.showWinAmount) commands_.showWinAmount(gv.winAmount, true);
        }
        // The flag keeps the amount from being paid twice when creditUnpaid has already run.
        if (!paidOut_ && gv.winAmount > 0) ctx.wallet.addCoins(wallet::Reason::FeaturePayment, gv.winAmount);
        paidOut_ = true;
        fadeBonusBackground(0, 0);
        unblock();
    } else if (was == "scatter") {
        // Two entries mean that the scatter lies directly on regular play. With a bonus beneath it
        // the stack is deeper, and paidOut_ is left alone so that the bonus can still pay when it
        // ends.
        if (gv.mode.size() == 2) {
            celebrations_.openBonusWindow("Scatter", win);
            showTopText("Game pays " + creator::amountText(gv.winAmount));
            paidOut_ = true;  // the pick game paid it
        }
    }
    if (commands_.popMode) commands_.popMode();
    // gv is a reference, so this looks at the mode after the pop: gambling is offered only back in
    // regular play and with something won.
    if (gv.mode.isRegular() && win > 0 && commands_.showGambleButtons) commands_.showGambleButtons();
    ctx.bus.dispatchEvent("modeSetToRegular");
    // A bonus whose last spin won a scatter ends once the scatter feature is over.
    if (was == "scatter" && bonusEndsAfterScatter_ && gv.mode.is(Mode::Bonus)) {
        // Cleared before the dispatch, so the flag cannot carry over to a later bonus.
        bonusEndsAfterScatter_ = false;
        ctx.bus.dispatchEvent("setMode", {{"type", "regular"}, {"was", "bonus"}, {"win", codec::jsonNumber(gv.winAmount)}});
    }
}

void FeatureModes::evaluationFinished() {
    const auto& gv = scene_.gVariables();
    const Feature feature = scene_.definition().modes.bonus.feature();
    // Looks at the second mode of the stack rather than the top, so a bonus is still recognised
    // while a scatter lies over it.
    if (gv.mode.second() != Mode::Bonus) return;
    if (feature == Feature::StickingWilds) {
        if (!slot_rules::stickingWildsBonusOver(gv.mode, table_.spins)) return;
        // The last spin also won a scatter. The bonus may not end beneath it, so the end is noted
        // here and dispatched by ended once the scatter is over.
        if (gv.mode.is(Mode::Scatter)) {
            bonusEndsAfterScatter_ = true;
            return;
        }
        scene_.context().bus.dispatchEvent(
            "setMode", {{"type", "regular"}, {"was", "bonus"}, {"win", codec::jsonNumber(gv.winAmount)}});
    } else if (feature == Feature::MovingWilds && gv.mode.is(Mode::Bonus)) {
        // Blocks touches from the evaluation until stepDecision stays or ends, or until the step
        // has finished moving. Each of those paths must call unblock.
        block();
        std::weak_ptr<bool> alive = alive_;
        // There are two waits in a row, the celebrations and then the spin delay, and the object
        // may go away during either, so both callbacks test alive.
        celebrations_.afterCelebrations([this, alive] {
            if (alive.expired()) return;
            scene_.context().timers.performWithDelay(scene_.definition().modes.bonus.spinDelay,
                                                     [this, alive](const qe::TimerEvent&) {
                                                         if (!alive.expired()) stepDecision();
                                                     });
        });
    }
}

// Decrements first: with 5 spins left it returns 4.
int FeatureModes::useFreeSpin() { return --table_.spins; }

slot_rules::HeldEntry FeatureModes::admitHeldWild(int column, double top, int shownIndex, bool showsWild) {
    return table_.held.admit(column, top, shownIndex, showsWild);
}

void FeatureModes::heldCellRemoved(int column, int removedIndex) { table_.held.afterRemoval(column, removedIndex); }

void FeatureModes::showTopText(const std::string& text) {
    if (commands_.showTopText) commands_.showTopText(text);
}

// Records each wild by column, window index and height, so it must run when the cells stand at
// their final places.
void FeatureModes::holdWindowWilds() {
    auto& held = table_.held;
    for (const Column& col : reels_.columns())
        for (const Cell* c : reels_.windowCells(col))
            if (scene_.definition().symbol(c->type).kind == SymbolKind::Wild) held.hold(col.i, c->winIndex, c->y);
}

// Turns the bonus symbols in the window into wilds and replaces bonus and scatter symbols outside
// it with others. Scatters inside the window stay as they are.
void FeatureModes::startMovingWilds(int bonusSymbols) {
    if (commands_.clearWins) commands_.clearWins();
    Reels& reels = reels_;
    const auto& o = scene_.definition().machineOptions;
    for (Column& col : reels.columns()) {
        // Indexes stay put: a swap replaces the cell at the same place.
        for (int k = 1; k <= static_cast<int>(col.imgs.size()); ++k) {
            const Cell& c = col.imgs[static_cast<size_t>(k - 1)];
            // The kind and the window test are stored before any swap, because c refers to the
            // very cell that swap replaces.
            const SymbolKind kind = scene_.definition().symbol(c.neverChangingTypeTable).kind;
            if (kind != SymbolKind::Bonus && kind != SymbolKind::Scatter) continue;
            const bool inWindow = slot_rules::windowRow(o, c.y) != 0;
            if (inWindow && kind == SymbolKind::Bonus)
                reels.swap(col, k, "", true, "wild");
            else if (!inWindow)
                reels.swap(col, k, "notsame");
        }
    }
    table_.oddsForWilds = slot_rules::movingWildsOdds(scene_.definition(), bonusSymbols);
    showTopText("Spin until no wilds on screen");
}

namespace {
// Counts by the type a cell has now, so bonus symbols swapped to wilds are included.
int countWindowWilds(const MachineState& scene, const Reels& reels) {
    int n = 0;
    for (const Column& col : reels.columns())
        for (const Cell* c : reels.windowCells(col))
            if (scene.definition().symbol(c->type).kind == SymbolKind::Wild) ++n;
    return n;
}
}  // namespace

// Chooses between staying, ending and stepping from the spins left and the wilds in the window. If
// the bonus is no longer the top mode after the wait, it only lifts the blocker.
void FeatureModes::stepDecision() {
    if (!scene_.gVariables().mode.is(Mode::Bonus)) return unblock();
    if (commands_.clearWins) commands_.clearWins();
    auto& table = table_;
    switch (slot_rules::movingWildsStep(table.spins, countWindowWilds(scene_, reels_))) {
        case slot_rules::MovingWildsStep::Stay:
            unblock();
            return;
        // The blocker stays up until the celebrations are over and is lifted just before the end
        // of the bonus is announced.
        case slot_rules::MovingWildsStep::End: {
            table.held.clear();
            std::weak_ptr<bool> alive = alive_;
            celebrations_.afterCelebrations([this, alive] {
                if (alive.expired()) return;
                unblock();
                scene_.context().bus.dispatchEvent(
                    "setMode",
                    {{"type", "regular"}, {"was", "bonus"}, {"win", codec::jsonNumber(scene_.gVariables().winAmount)}});
            });
            return;
        }
        case slot_rules::MovingWildsStep::Step: {
            // The held entries name positions the wilds are about to leave; stepDone records the
            // new ones after the move.
            table.held.clear();
            std::weak_ptr<bool> alive = alive_;
            celebrations_.afterCelebrations([this, alive] {
                if (alive.expired()) return;
                // Setting the distance is what starts the move: moving() turns true and the
                // following frameStep calls use it up.
                stepping_ = scene_.definition().machineOptions.rowStep();
            });
            return;
        }
    }
}

void FeatureModes::frameStep() {
    if (stepping_ <= 0) return;
    // The last move is cut to what remains, so the reels do not overshoot the row. For example, a
    // row of 100 points at 30 a frame moves 30, 30, 30 and 10.
    const double d = std::min(stepping_, slot_rules::movingWildsStepPerFrame(scene_.definition().machineOptions));
    reels_.moveAll(d);
    stepping_ -= d;
    if (stepping_ <= kEps) {
        stepping_ = 0;
        stepDone();
    }
}

// The wilds are held at their new places before touches are let through, so a new spin finds them
// recorded.
void FeatureModes::stepDone() {
    holdWindowWilds();
    unblock();
}

// Both callbacks are set before start is called, so the game cannot reach its ready or end point
// without them.
void FeatureModes::startScatterPick(int scatters) {
    pick_ = std::make_unique<ScatterPickGame>(scene_, reels_, commands_, scatters);
    std::weak_ptr<bool> alive = alive_;
    pick_->onReady = [this, alive] {
        if (!alive.expired()) creator::deleteObject(scatterBlocker_);
    };
    pick_->onEnd = [this, alive](double picked) {
        if (alive.expired()) return;
        // The game is finished with; it goes on the next frame, outside its own callbacks.
        scene_.context().timers.performWithDelay(1, [this, alive](const qe::TimerEvent&) {
            // Until this timer fires pick_ still exists, so scatterPick() can return the finished
            // game while the end of the mode is being handled.
            if (!alive.expired()) pick_.reset();
        });
        scene_.context().bus.dispatchEvent(
            "setMode", {{"type", "regular"}, {"was", "scatter"}, {"win", codec::jsonNumber(picked)}});
    };
    pick_->start();
}

void FeatureModes::block() {
    // A second call while blocked does nothing; a new blocker would overwrite the handle of the
    // first, which could then no longer be removed.
    if (blocker_.valid() || !scene_.layers().contentGroup) return;
    qe::Rect* blocker = creator::makePreventTouch(scene_.context().screen);
    scene_.layers().contentGroup->adopt(blocker);
    blocker_ = blocker->handle();
}

void FeatureModes::unblock() { creator::deleteObject(blocker_); }

// Does nothing when the machine has no bonus background. ended passes 0 for both values, which
// fades the picture out over 800 ms without delay.
void FeatureModes::fadeBonusBackground(float alpha, double delayMs) {
    qe::DisplayObject* bonusBg = scene_.layers().backgroundBonus.get();
    if (!bonusBg) return;
    qe::TweenParams p;
    p.alpha = alpha;
    p.delayMs = delayMs;
    p.durationMs = 800;
    p.easing = qe::easing::inOutQuad;
    scene_.context().transitions.to(bonusBg, std::move(p));
}

}  // namespace game::slot
