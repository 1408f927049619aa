#pragma once
// The scene "slot": one machine (`machine` of globals, read from `slot_array` at the first visit) with
// its six screen layers. The scene owns its parts and wires them together:
//   reels (game/slot/reels)          the columns, their motion, stops and held wilds
//   win display (game/slot/wins)     evaluate -> pay -> show -> choose a celebration
//   top bar (game/slot/top_menu)     the broadcast line
//   controls (game/slot/controls)    bets, boxes, spin button, gamble buttons, keys
//   rubies box (game/slot/rubies)    ruby flights, the level bar and levelling
//   feature modes (game/slot/modes)  "setMode", the wild features, the scatter pick, bonus games
//   history (game/slot/history)      the rounds kept in the round history, and its panel
//   reminder (game/slot/reminder)    the play-time reminder
// and hosts the celebrations (celebrate, afterCelebrations, openBonusWindow).
//
// Everything here runs on the engine's one thread. Members are public because the overlays
// (celebrations, bonus games) read and change the shared records (`gVariables`, `gModes`, the
// view fields) as the game's modules do; each part keeps its own listeners and removes them.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display/group.h"
#include "engine/scene/scene_manager.h"
#include "game/core/anim/timers.h"
#include "game/core/bus/event_bus.h"
#include "game/bonusgames/bonus_games.h"
#include "game/slot/controls/layout.h"
#include "game/slot_rules/game_modes.h"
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
class FeatureModes;
class RubiesBox;
class RoundRecorder;
namespace controls {
class Controls;
}

// Scene state shared with the overlays.
struct GVariables {
    slot_rules::ModeStack mode;  // the mode stack: {regular}, then a won feature on top
    bool isGameReady = true;     // bets may change
    double winAmount = 0;        // the amount the win box shows
    [[nodiscard]] slot_rules::Mode currentMode() const { return mode.current(); }
};

// Feature state shared with the overlays: `bonus` is the definition's typed bonusTable.
using GModes = bonusgames::GModes;

// The spin button group's fields the scene reads; the controls own the group and its buttons.
struct SpinButtonState {
    qe::Group* group = nullptr;  // kept in contentGroup, in front of the rail
    bool hasTapped = false;      // a release is being handled, or the stop button was used this spin
    bool autoPlay = false;       // autoplay is on
};

// What a celebration is asked to show beyond its kind.
struct Celebrate {
    double winSize = 0;   // "epicWin", "bigWin"
    double win = 0;       // "epicWin", "bigWin": the coins the spin won
    int hitsAmount = 0;   // "bonus", "scatter"
    std::string advance;  // "levelUp"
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
    // The middle of the reel area on the screen, and the bottom bar laid out under it for the
    // screen's bleed.
    [[nodiscard]] float reelsCentreX() const;
    [[nodiscard]] controls::layout::BottomBar bottomBar() const;

    // Called at the end of every evaluation (after payment and the win shows): the autoplay loop.
    std::function<void()> onEvaluationFinished;
    // Called when the evaluation finds a won feature, before the feature starts.
    std::function<void()> onFeatureWon;
    // Called the moment the last column settles (the stop face of the spin button goes back).
    std::function<void()> onSpinSettled;
    // Called `delayBetweenPlays` after the settling, when the next spin may start.
    std::function<void()> onReadyForSpin;
    // Called after a paid win in the regular mode: show the gamble buttons.
    std::function<void()> onShowGambleButtons;
    // Count the win box to `winAmount` of gVariables; `sound`: with "coins_increase".
    std::function<void(double target, bool sound)> onWinAmountChanged;
    using Celebrate = slot::Celebrate;
    // Starts a celebration (`generateDollars` of specWin with the scene's celebration request)
    // and returns its group, or nullptr for no show. Empty: no show (tests).
    std::function<qe::Group*(SlotScene& scene, const std::string& kind, const Celebrate& what)> generateDollars;
    // The coin store window (coins box, rubies box). Empty: nothing opens.
    std::function<void()> onOpenCoinStore;

    // Starts a celebration, keeps its group in the celebration groups and marks it as showing.
    qe::Group* celebrate(const std::string& kind, const Celebrate& what = Celebrate());
    // Runs `fn` once no celebration is showing: now, or at the next "animationComplete". When
    // every celebration group is taken away without that event, it runs anyway.
    void afterCelebrations(std::function<void()> fn);
    // Runs `fn` at the next "bonusWindowShowed"; when no feature-finished window is open any
    // more without that event, it runs anyway.
    void afterBonusWindow(std::function<void()> fn);
    // Opens the feature-finished window ("Bonus" or "Scatter") over the view.
    void openBonusWindow(const std::string& kind, double win);
    // The program is closing: what a running feature holds back and the rubies still in flight
    // are credited and saved.
    void closing();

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
    qe::Handle<qe::DisplayObject> backgroundBonus;  // "background_bonus.jpg", when the machine has one
    qe::Handle<qe::DisplayObject> rail;             // "line.png" under the reels
    SpinButtonState spinButton;
    bool hasSpecWinGroup = false;          // a celebration is showing
    std::string activeSpecWinGroup;        // kind of the last celebration; "" when a spin starts
    std::vector<qe::Handle<qe::Group>> specWinGroups;  // celebration groups of this spin
    int levelUpTo = 1;
    // No level-up pending (empty), or the key of the last reward applied ("" for none).
    std::optional<std::string> hasLeveled;

    // Parts, for tests and for each other.
    [[nodiscard]] Reels& reels() { return *reels_; }
    [[nodiscard]] WinDisplay& wins() { return *wins_; }
    [[nodiscard]] TopMenu& topMenu();
    [[nodiscard]] FeatureModes& features() { return *features_; }
    [[nodiscard]] RubiesBox* rubies() { return rubies_.get(); }
    [[nodiscard]] controls::Controls* controls() { return controls_.get(); }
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

    struct Wait;
    // Runs `fn` once, on `event` or when `gone` says the thing waited for went without it.
    void waitFor(std::string event, std::function<bool()> gone, std::function<void()> fn);
    void watchWaits();
    // The machine is left: the round history takes the last round, the play time stops.
    void stopKeepingRounds();

    std::unique_ptr<Reels> reels_;
    std::unique_ptr<WinDisplay> wins_;
    std::unique_ptr<FeatureModes> features_;
    std::unique_ptr<RubiesBox> rubies_;
    std::unique_ptr<controls::Controls> controls_;
    std::unique_ptr<RoundRecorder> recorder_;
    qe::Handle<qe::DisplayObject> reminder_;  // lives in contentGroup
    std::vector<std::shared_ptr<Wait>> waits_;
    timers::TimerHandle waitWatch_;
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
