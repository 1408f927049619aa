#pragma once
// The slot scene's own state as its parts read it: `gVariables`, the spin flags and the spin
// button's flags. The scene owns one of each and hands out const references; every change goes
// through a named command of the scene.
#include "game/slot_rules/game_modes.h"

namespace game::slot {

// `gVariables`: the mode stack, whether bets may change, and the amount the win box shows.
struct GVariables {
    slot_rules::ModeStack mode;  // {regular}, then a won feature on top
    bool isGameReady = true;  // bets may change
    double winAmount = 0;  // the amount the win box shows
    [[nodiscard]] slot_rules::Mode currentMode() const { return mode.current(); }
};

// The spin button's flags (`spinButton`); the controls own the button group itself.
struct SpinButtonState {
    bool hasTapped = false;  // a release is being handled, or the stop button was used this spin
    bool autoPlay = false;  // autoplay is on
};

// Where the spin stands.
struct SpinState {
    int betLevel = 1;  // an index into the bet ladder (1..22)
    bool spinInProgress = false;  // from spin start until delayBetweenPlays after the settling
    bool isSettling = false;  // from the settling of the last column until the same moment
    bool spinSettled = true;  // set when the last column settles, cleared when a spin starts
    SpinButtonState spinButton;
};

}  // namespace game::slot
