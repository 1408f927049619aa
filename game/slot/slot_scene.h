#pragma once
// The scene "slot": one machine (`machine` of globals, read from `slot_array` at the first visit) with
// its six screen layers, reels, win display and top bar. The controls (bets, boxes, spin
// button, gamble buttons, keys) are built on this object by game/slot/controls.
//
// Everything here runs on the engine's one thread. Members are public because the overlays
// (celebrations, bonus games, controls) read and change them directly, as the game's modules do.
//
// Controls: when game/slot/controls/slot_controls.h exists it declares
//   void game::slot::controls::attach(SlotScene& scene);
// which the scene calls at the end of create(), after the layers, reels and top bar exist. The
// controls may keep their state in `controlsState` (destroyed with the scene).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display/group.h"
#include "engine/scene/scene_manager.h"
#include "game/core/anim/timers.h"
#include "game/core/bus/event_bus.h"
#include "game/slot_rules/slot_definition.h"

namespace qe {
class App;
}

namespace game {
class Context;
}

namespace game::slot {

class Reels;
class WinDisplay;
class TopMenu;

// Scene state shared with the overlays.
struct GVariables {
    std::vector<std::string> mode{"regular"};  // the mode stack; the last entry is the current mode
    bool isGameReady = true;                   // bets may change
    double winAmount = 0;                      // the amount the win box shows
    [[nodiscard]] const std::string& currentMode() const { return mode.back(); }
};

// Feature state shared with the overlays.
struct GModes {
    nlohmann::json* bonus = nullptr;  // the definition's modes.bonusTable (spins, wildsRefByY, ...)
    nlohmann::json scatter = nlohmann::json::object();
};

// The spin button group's fields the scene reads; the controls own the group and its buttons.
struct SpinButtonState {
    qe::Group* group = nullptr;  // kept in contentGroup
    bool hasTapped = false;      // a release is being handled, or the stop button was used this spin
    bool autoPlay = false;       // autoplay is on
};

class SlotScene : public qe::Scene {
public:
    SlotScene(qe::App& app, Context& context);
    ~SlotScene() override;

    // qe::Scene
    void create(qe::Group& view, const qe::SceneParams& params) override;
    void show(const qe::SceneParams& params) override;
    void destroy() override;

    // --- Hooks for the controls and overlays ---------------------------------------------------
    // Starts every column (what the event "spinColumns" does): clears the wins, resets the flags.
    void startSpin();
    // A stop request for one column (1-based), from the stop button or a touch on the column.
    void scheduleStop(int column);
    // The stop button: every column's stop sound choice as after the stop button, then a stop
    // request for every column.
    void stopAll();
    // Removes every highlight, payline picture, win square and celebration group of the last spin.
    void clearWins();
    // The top bar's broadcast line (`broadCast`); "" clears it and brings the header back.
    void showTopText(const std::string& text);
    // Leaving the scene: cancel autoplay, clear wins, cancel tracked tweens and timers, block
    // touches, stop sounds, stop the reels' frame listener, remove the scene's event listeners.
    void leave();
    // A column has been told to stop and has not yet settled.
    [[nodiscard]] bool isAnyColumnStopping() const;
    // Changes the current bet level (1..22) and shows the new worth on every ruby on the reels.
    void setBetLevel(int level);
    // The coins of the current bet level.
    [[nodiscard]] double currentBet() const;

    // Called at the end of every evaluation (after payment and the win shows): the autoplay loop.
    std::function<void()> onEvaluationFinished;
    // Called the moment the last column settles (the stop face of the spin button goes back).
    std::function<void()> onSpinSettled;
    // Called `delayBetweenPlays` after the settling, when the next spin may start.
    std::function<void()> onReadyForSpin;
    // Called after a paid win in the regular mode: show the gamble buttons.
    std::function<void()> onShowGambleButtons;
    // Count the win box to `winAmount` of gVariables; `sound`: with "coins_increase".
    std::function<void(double target, bool sound)> onWinAmountChanged;
    // Starts a win show ("epicWin", "bigWin", "fiveInARow") and returns its group (kept in the
    // celebration groups), or nullptr for no show. Empty: no show.
    std::function<qe::Group*(SlotScene& scene, const std::string& kind, double winSize)> generateDollars;

    // --- State ----------------------------------------------------------------------------------
    qe::App& app;
    Context& context;
    slot_rules::SlotDefinition definition;  // the machine, typed, with its run-time writes
    GVariables gVariables;
    GModes gModes;
    int betLevel = 1;  // current bet level, an index into the bet ladder (1..22)

    // Scene flags.
    bool spinInProgress = false;  // from spin start until delayBetweenPlays after the settling
    bool isSettling = false;      // from the settling of the last column until the same moment
    bool spinSettled = true;      // set when the last column settles, cleared when a spin starts

    // View fields.
    qe::Group* view = nullptr;  // the scene's own group (overlays go on top of the six layers)
    qe::Group* contentGroup = nullptr;
    qe::Group* behindGroup = nullptr;
    qe::Group* rowsGroup = nullptr;  // the reel area, clipped by the reel mask
    qe::Group* reelShadeGroup = nullptr;
    qe::Group* uiGroup = nullptr;
    qe::Group* winLayer = nullptr;  // first member of uiGroup: the win groups (paylines, squares)
    qe::Group* frontGroup = nullptr;
    qe::Group* coinsGroup = nullptr;  // set by the controls
    qe::Group* bg = nullptr;          // the background pictures
    SpinButtonState spinButton;
    bool hasSpecWinGroup = false;          // a celebration is showing
    std::string activeSpecWinGroup;        // kind of the last celebration; "" when a spin starts
    std::vector<qe::Handle<qe::Group>> specWinGroups;  // celebration groups of this spin
    int levelUpTo = 1;
    bool hasLeveled = false;

    std::shared_ptr<void> controlsState;  // the controls' own state, if they need one

    // Parts, for tests and the controls.
    [[nodiscard]] Reels& reels() { return *reels_; }
    [[nodiscard]] WinDisplay& wins() { return *wins_; }
    [[nodiscard]] TopMenu& topMenu();
    // Whether create() refused the definition (alert shown, back to the previous scene).
    [[nodiscard]] bool refused() const { return refused_; }

    // One 60 Hz step of the reels (the frame listener calls it; benchmarks call it directly).
    void frameStep();

private:
    friend class WinDisplay;
    void evaluateSpin();
    void allColumnsSettled();
    void addListeners();
    void removeListeners();

    std::unique_ptr<Reels> reels_;
    std::unique_ptr<WinDisplay> wins_;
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
