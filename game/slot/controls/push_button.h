#pragma once
// The controls' two-picture button is the game's shared push button.
#include "game/core/ui/push_button.h"

namespace game::slot::controls {

using creator::ButtonPhase;
using creator::newPushButton;
using creator::phaseName;
using creator::PushButton;

}  // namespace game::slot::controls
