#pragma once
// Entry point of the slot scene's controls: `attach` builds them on a scene; see controls.h.
#include "game/slot/controls/controls.h"
