#pragma once
// The scene's "setMode" handling until the feature modes are playable: the mode stack is kept
// right and a won feature ends at once (its winnings paid), so the machine never waits for a
// feature that cannot run.
#include "game/core/bus/event_bus.h"

namespace game::slot {
class SlotScene;
}

namespace game::slot::modes {

void standInSetMode(SlotScene& scene, creator::Event& event);

}  // namespace game::slot::modes
