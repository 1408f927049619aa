#pragma once
// The scene "slot": one machine (`machine` of globals, read from `slot_array` at the first visit) with
// its six screen layers. The scene owns its parts and wires them together:
//   reels (game/slot/reels)          the columns, their motion, stops and held wilds
//   win display (game/slot/wins)     evaluate -> pay -> show -> choose a celebration
//   top bar (game/slot/top_menu)     the broadcast line
//   controls (game/slot/controls)    bets, boxes, spin button, gamble buttons, keys
//   rubies box (game/slot/rubies)    ruby flights, the level bar and levelling (`levelUpTo`, `hasLeveled`)
//   feature modes (game/slot/modes)  "setMode", the wild features, the scatter pick, bonus games;
//                                    they keep the bonus table (`gModes.bonus`) and the theme music
//   celebrations host                celebrate, afterCelebrations, afterBonusWindow, openBonusWindow
//     (game/slot/celebrations_host)  and the celebration groups (`hasSpecWinGroup`, `specWinGroups`)
//   history (game/slot/history)      the rounds kept in the round history, and its panel
//   reminder (game/slot/reminder)    the play-time reminder
//   info (game/slot/info)            the machine info screen
//
// Each piece of state has one owner: the scene owns the machine's typed definition, `gVariables`
// and the spin state (spin_state.h), the parts above own what is listed beside them. Others read
// it through const accessors and change it only through named commands of its owner.
//
// A part is given only what it needs: MachineState (machine_state.h), the scene's read-only
// face, the other parts it uses, and the commands it gives elsewhere as a struct of callbacks
// the scene fills (Reels::Commands, WinDisplay::Needs, ModeCommands, RubiesBox::Needs,
// CelebrationsHost::Needs, PlayReminder::Controls). The round recorder needs only the context.
// The controls, which start spins, change the bet, connect the hooks and leave the scene, take
// the scene itself. The celebrations library gets a request of read callbacks and commands
// (controls/slot_controls.cpp). What the scene tells its controls goes through one set of hooks.
//
// Everything here runs on the engine's one thread.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display/group.h"
#include "engine/scene/scene_manager.h"
#include "game/bonusgames/bonus_games.h"
#include "game/core/anim/timers.h"
#include "game/core/bus/event_bus.h"
#include "game/slot/celebrations_host/celebrations_host.h"
#include "game/slot/controls/layout.h"
#include "game/slot/machine_state.h"
#include "game/slot/modes/mode_commands.h"
#include "game/slot/reels/reels.h"
#include "game/slot/rubies/rubies_box.h"
#include "game/slot/spin_state.h"
#include "game/slot/wins/win_display.h"
#include "game/slot_rules/game_modes.h"
#include "game/slot_rules/slot_definition.h"

namespace qe {
class App;
}

namespace game {
class Context;
}

namespace game::slot {

class TopMenu;
class FeatureModes;
class RoundRecorder;
namespace controls {
class Controls;
}

// Feature state shared with the overlays: `bonus` is the definition's typed bonusTable.
using GModes = bonusgames::GModes;

// What the scene tells its controls (empty members are skipped).
struct SceneHooks {
    // At the end of every evaluation (after payment and the win shows): the autoplay loop.
    std::function<void()> evaluationFinished;
    // The evaluation found a won feature, before the feature starts.
    std::function<void()> featureWon;
    // The moment the last column settles (the stop face of the spin button goes back).
    std::function<void()> spinSettled;
    // `delayBetweenPlays` after the settling, when the next spin may start.
    std::function<void()> readyForSpin;
    // After a paid win in the regular mode: show the gamble buttons.
    std::function<void()> showGambleButtons;
    // Count the win box to `target`; `sound`: with "coins_increase".
    std::function<void(double target, bool sound)> winAmountChanged;
};

class SlotScene : public qe::Scene, public MachineState {
public:
    SlotScene(qe::App& app, Context& context);
    ~SlotScene() override;

    // qe::Scene
    void create(qe::Group& view, const qe::SceneParams& params) override;
    void show(const qe::SceneParams& params) override;
    void destroy() override;

    // --- What the parts read ---------------------------------------------------------------------
    [[nodiscard]] qe::App& app() const { return app_; }
    // MachineState
    [[nodiscard]] Context& context() const override { return context_; }
    // The machine, typed, with its run-time writes (the bonus table through the feature modes).
    [[nodiscard]] const slot_rules::SlotDefinition& definition() const override { return definition_; }
    [[nodiscard]] const GVariables& gVariables() const override { return gVariables_; }
    [[nodiscard]] const SpinState& spin() const override { return spin_; }
    [[nodiscard]] const SceneLayers& layers() const override { return layers_; }
    [[nodiscard]] qe::Group* view() const override { return layers_.view; }
    [[nodiscard]] bool showing() const override { return celebrations_->hasSpecWinGroup(); }
    [[nodiscard]] const slot_rules::BonusTable& bonusTable() const override { return definition_.modes.table; }
    // The feature state the bonus games read.
    [[nodiscard]] GModes gModes() const;
    [[nodiscard]] qe::DisplayObject* rail() const { return rail_.get(); }  // "line.png" under the reels
    // A column has been told to stop and has not yet settled.
    [[nodiscard]] bool isAnyColumnStopping() const;
    // The middle of the reel area on the screen, and the bottom bar laid out under it for the
    // screen's bleed.
    [[nodiscard]] float reelsCentreX() const;
    [[nodiscard]] controls::layout::BottomBar bottomBar() const;
    // Whether create() refused the definition (alert shown, back to the previous scene).
    [[nodiscard]] bool refused() const { return refused_; }

    // --- Commands: the spin -----------------------------------------------------------------------
    // Starts every column (what the event "spinColumns" does): clears the wins, resets the flags.
    void startSpin();
    // A stop request for one column (1-based), from the stop button or a touch on the column.
    void scheduleStop(int column);
    // The stop button: every column's stop sound choice as after the stop button, then a stop
    // request for every column.
    void stopAll();
    // Changes the current bet level (1..22) and shows the new worth on every ruby on the reels.
    void setBetLevel(int level);
    // The spin button's flags: a release is being handled (or the stop button was used), autoplay.
    void setSpinTapped(bool tapped) { spin_.spinButton.hasTapped = tapped; }
    void setAutoPlay(bool on) { spin_.spinButton.autoPlay = on; }

    // --- Commands: gVariables ---------------------------------------------------------------------
    void setGameReady(bool ready) { gVariables_.isGameReady = ready; }
    void setWinAmount(double amount) { gVariables_.winAmount = amount; }
    void addWinAmount(double amount) { gVariables_.winAmount += amount; }
    // A feature is won on top of the current mode; a feature is over.
    void pushWonMode(slot_rules::Mode mode) { gVariables_.mode.pushWon(mode); }
    void popMode() { gVariables_.mode.pop(); }

    // --- Commands: the view -----------------------------------------------------------------------
    // Removes every highlight, payline picture, win square and celebration group of the last spin.
    void clearWins();
    // The top bar's broadcast line (`broadCast`); "" clears it and brings the header back.
    void showTopText(const std::string& text);
    // The win box counts to `target` (`sound`: with "coins_increase").
    void showWinAmount(double target, bool sound);
    // The gamble buttons show after a paid win in the regular mode.
    void showGambleButtons();
    // The game's coin store window (the coins box and the rubies box open it).
    void openCoinStore();
    // Leaving the scene: cancel autoplay, clear wins, cancel tracked tweens and timers, block
    // touches, stop sounds, stop the reels' frame listener, remove the scene's event listeners.
    void leave();
    // The program is closing: what a running feature holds back and the rubies still in flight
    // are credited and saved.
    void closing();

    // The controls connect here (one set; a later call replaces it).
    void setHooks(SceneHooks hooks) { hooks_ = std::move(hooks); }
    [[nodiscard]] const SceneHooks& hooks() const { return hooks_; }

    // --- Parts ------------------------------------------------------------------------------------
    [[nodiscard]] Reels& reels() { return *reels_; }
    [[nodiscard]] const Reels& reels() const { return *reels_; }
    [[nodiscard]] WinDisplay& wins() { return *wins_; }
    [[nodiscard]] TopMenu& topMenu();
    [[nodiscard]] FeatureModes& features() { return *features_; }
    [[nodiscard]] const FeatureModes& features() const { return *features_; }
    [[nodiscard]] RubiesBox* rubies() { return rubies_.get(); }
    [[nodiscard]] const RubiesBox* rubies() const { return rubies_.get(); }
    [[nodiscard]] controls::Controls* controls() { return controls_.get(); }
    [[nodiscard]] CelebrationsHost& celebrations() { return *celebrations_; }
    [[nodiscard]] const CelebrationsHost& celebrations() const { return *celebrations_; }

    // One 60 Hz step of the reels (the frame listener calls it; benchmarks call it directly).
    void frameStep();

private:
    void evaluateSpin();
    void allColumnsSettled();
    void addListeners();
    void removeListeners();
    void buildBackground();
    // What each part is handed (slot_scene_wiring.cpp).
    [[nodiscard]] Reels::Commands reelCommands();
    [[nodiscard]] ModeCommands modeCommands();
    [[nodiscard]] WinDisplay::Needs winDisplayNeeds();
    [[nodiscard]] RubiesBox::Needs rubiesNeeds();
    // The machine is left: the round history takes the last round, the play time stops.
    void stopKeepingRounds();

    qe::App& app_;
    Context& context_;
    slot_rules::SlotDefinition definition_;
    GVariables gVariables_;
    SpinState spin_;
    SceneLayers layers_;
    SceneHooks hooks_;
    qe::Handle<qe::DisplayObject> rail_;  // "line.png" under the reels

    // The host outlives the win display, whose clear() removes the celebration groups.
    std::unique_ptr<CelebrationsHost> celebrations_;
    std::unique_ptr<Reels> reels_;
    std::unique_ptr<WinDisplay> wins_;
    std::unique_ptr<FeatureModes> features_;
    std::unique_ptr<RubiesBox> rubies_;
    std::unique_ptr<controls::Controls> controls_;
    std::unique_ptr<RoundRecorder> recorder_;
    qe::Handle<qe::DisplayObject> reminder_;  // lives in contentGroup
    qe::Handle<qe::DisplayObject> topMenuBar_;  // the bar lives in contentGroup
    int frameListener_ = 0;
    timers::TimerHandle readyTimer_;  // delayBetweenPlays after the settling
    bool refused_ = false;
    bool left_ = false;
    std::vector<creator::Subscription> listeners_;
};

// Registers "slot" with the app's scene manager; the scene works on `context`.
void registerSlotScene(qe::App& app, Context& context);

}  // namespace game::slot
