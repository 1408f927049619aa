#pragma once
// `specWin`: the full-screen shows that interrupt play on the slot machine (big win, epic win,
// five in a row; the scatter opening, the bonus intro and the level-up window join the same
// frame later).
//
// Every show is a celebration: a group with a back and a front layer whose front starts with a
// touch blocker. At its start it cancels the spin control's pending timer and pauses autoplay;
// at its end it removes itself, clears `hasSpecWinGroup`, sets `isGameReady`, resumes autoplay
// (dispatching "autoPlay" `autoSpinWinDelay` ms later) and dispatches "animationComplete".
//
// The library sits below the slot scene, so the scene hands over what a show may read of its
// state and the commands a show gives it through the request below (callbacks into the scene
// and its parts, which own that state). Absent members are skipped. Timers, tweens and listeners are the tracked ones,
// so leaving the scene cancels a running show.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display/group.h"
#include "game/bonusgames/bonus_games.h"
#include "game/slot_rules/game_modes.h"

namespace game {
class Context;
}

namespace game::specWin {

// The slot's game state (`gVariables`).
struct GVariablesRef {
    std::function<slot_rules::Mode()> currentMode;  // the mode on top of the mode stack
    std::function<void()> gameReady;  // the show is over: `isGameReady`, bets may change
    std::function<double()> winAmount;  // the amount the win box shows
    std::function<void(double coins)> addWinAmount;  // a bonus game's win joins it
};

// The slot's spin control (`spinButton`).
struct SpinButtonRef {
    std::function<bool()> autoPlay;  // autoplay is on
    std::function<void(bool on)> setAutoPlay;  // a show pauses autoplay and resumes it
    std::function<void()> cancelTimer;  // cancels its pending hold or autoplay timer
    // Its three buttons; on resumed autoplay the spin and stop buttons hide and autoplay shows.
    qe::Handle<qe::DisplayObject> spinBtn, stopBtn, autoplayBtn;
};

// The slot scene's view (`localGroup`).
struct LocalGroupRef {
    qe::Group* view = nullptr;  // the celebration goes on top of it; it is what shakes
    std::function<void(bool showing)> setShowing;  // `hasSpecWinGroup`
    std::function<void(const std::string& kind)> setActiveKind;  // `activeSpecWinGroup`
    std::function<int()> levelUpTo;  // the level the level-up window shows
    // `bgMusic`: the playing background or feature music stops and `sound` loops in its place.
    std::function<void(const std::string& sound)> playFeatureMusic;
    qe::Group* bg = nullptr;                // the machine background
    qe::Handle<qe::DisplayObject> backgroundBonus;  // its "background_bonus.jpg", when the machine has one
};

struct CelebrationRequest {
    GVariablesRef gVariables;
    SpinButtonRef spinButton;
    double autoSpinWinDelay = 0;  // ms before autoplay spins again after a show
    LocalGroupRef localGroup;
    double winSize = 0;           // big and epic win: coins above the threshold that chose the show
    double win = 0;               // big and epic win: the coins won, counted up under the badge
    std::string bonusType;        // bonus intro
    bonusgames::GModes gModes;
    int betLevel = 1;
    int hitsAmount = 0;
    std::string advance;          // level-up
    qe::Group* coinsGroup = nullptr;  // carried, not used
    // A skipped show (show_skip.h): the win and the coins are shown counted up at once.
    std::function<void()> onSkipped;
};

// Starts the show `kind` ("epicWin", "bigWin", "fiveInARow", "scatter", "bonus"), inserts its group on top of
// `localGroup.view` (the stage when absent), sets `activeSpecWinGroup` to the kind and returns
// the group. An unknown kind logs one line and ends at the next update, so a caller waiting
// for "animationComplete" is not left hanging.
qe::Group* generateDollars(Context& context, const std::string& kind, CelebrationRequest request);

// Kinds whose show is built.
[[nodiscard]] bool hasShow(const std::string& kind);

}  // namespace game::specWin
