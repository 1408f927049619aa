// How the slot scene hands each part what it needs: the celebrations host's needs, the reels'
// and the feature modes' commands, the win display's and the rubies box's needs, filled with the
// scene's own commands and its other parts'.
#include <string>

#include "engine/app/app.h"
#include "game/core/context/context.h"
#include "game/slot/controls/controls.h"
#include "game/slot/modes/feature_modes.h"
#include "game/slot/reels/reels.h"
#include "game/slot/rubies/rubies_box.h"
#include "game/slot/slot_scene.h"
#include "game/slot/top_menu/top_menu.h"

namespace game::slot {

// Only the celebrations host is built here; the other parts stay null. Each callback captures the
// scene and reads its members when it is called, so the definition, the layers and the controls
// may be filled in later.
SlotScene::SlotScene(qe::App& a, Context& c) : app_(a), context_(c) {
    CelebrationsHost::Needs needs;
    needs.view = [this] { return layers_.view; };
    needs.machine = [this] { return definition_.city; };
    needs.autoSpinWinDelay = [this] { return definition_.machineOptions.autoSpinWinDelay; };
    // The host can ask before the controls exist, and then gets a default-constructed reference.
    needs.spinButton = [this] { return controls_ ? controls_->celebrationSpinButton() : specWin::SpinButtonRef(); };
    needs.gameReady = [this] { gVariables_.isGameReady = true; };
    celebrations_ = std::make_unique<CelebrationsHost>(c, std::move(needs));
}

Reels::Commands SlotScene::reelCommands() {
    Reels::Commands r;
    r.assignPath = [this](int position) { definition_.assignPath(position); };
    // The reels report a removed held cell to the feature modes, which own the held wilds'
    // bookkeeping; with no feature modes the report is dropped.
    r.cellRemoved = [this](int column, int removed) {
        if (features_) features_->heldCellRemoved(column, removed);
    };
    return r;
}

ModeCommands SlotScene::modeCommands() {
    ModeCommands m;
    m.pushWonMode = [this](slot_rules::Mode mode) { gVariables_.mode.pushWon(mode); };
    m.popMode = [this] { gVariables_.mode.pop(); };
    // Changes the stored amount only. The box starts counting when showWinAmount is called with
    // its target: adding 50 to 100 stores 150, and the caller still has to show it.
    m.addWinAmount = [this](double coins) { gVariables_.winAmount += coins; };
    m.showWinAmount = [this](double target, bool sound) { showWinAmount(target, sound); };
    m.showTopText = [this](const std::string& text) { showTopText(text); };
    m.showGambleButtons = [this] { showGambleButtons(); };
    m.clearWins = [this] { clearWins(); };
    return m;
}

WinDisplay::Needs SlotScene::winDisplayNeeds() {
    WinDisplay::Needs n;
    n.contentScale = [this] { return app_.contentScale(); };
    n.topText = [this] { return topMenu().text(); };
    n.showTopText = [this](const std::string& text) { showTopText(text); };
    // There is no null check here, unlike in cellRemoved, because an answer is needed: the feature
    // modes must exist before the win display asks.
    n.admitHeldWild = [this](int column, double top, int shownIndex, bool showsWild) {
        return features_->admitHeldWild(column, top, shownIndex, showsWild);
    };
    // The flash changes a delay inside the definition. The parts see the definition as const, so
    // both changes pass through the scene that owns it.
    n.raiseDelayForFlash = [this] { definition_.raiseDelayForFlash(); };
    n.lowerDelayAfterFlash = [this] { definition_.lowerDelayAfterFlash(); };
    n.addWinAmount = [this](double coins) { gVariables_.winAmount += coins; };
    n.showWinAmount = [this](double target, bool sound) { showWinAmount(target, sound); };
    n.showGambleButtons = [this] { showGambleButtons(); };
    n.featureWon = [this] {
        // The hook is looked up at the moment of the call, so a set connected after this wiring is
        // the one that runs.
        if (hooks_.featureWon) hooks_.featureWon();
    };
    n.collectRubySymbols = [this] {
        if (rubies_) rubies_->collectRubySymbols();
    };
    n.celebrate = [this](const std::string& kind, const Celebrate& what) {
        return celebrations_->celebrate(kind, what);
    };
    n.removeShows = [this] { celebrations_->removeShows(); };
    return n;
}

RubiesBox::Needs SlotScene::rubiesNeeds() {
    RubiesBox::Needs n;
    n.bottomBar = [this] { return bottomBar(); };
    // Tells whether the context has a store callback set, so the rubies box can ask before it
    // calls openCoinStore.
    n.hasCoinStore = [this] { return static_cast<bool>(context_.openCoinStore); };
    n.openCoinStore = [this] { openCoinStore(); };
    return n;
}

}  // namespace game::slot
