#pragma once
// The look of the game's alerts: its fonts and colours, and the panel and button pictures the
// content builder draws for them.
#include "engine/dialog/dialogs.h"

namespace game::creator {

[[nodiscard]] qe::DialogStyle alertStyle();

}  // namespace game::creator
