// The scene "slot" of the executable.
#include "engine/app/app.h"
#include "game/app/game_services.h"
#include "game/slot/slot_scene.h"

namespace game::program {

void registerMachineScene(qe::App& app, Context& context) { slot::registerSlotScene(app, context); }

}  // namespace game::program
