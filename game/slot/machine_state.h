#pragma once
// What a part of the slot scene may read of its machine, and nothing it could change: the
// context it works in, the typed definition, `gVariables`, the spin state, the screen layers and
// whether a celebration is showing. The scene implements it; a part that only reads is given
// this, and the few commands it gives are handed to it beside.
#include "engine/display/group.h"
#include "game/slot/spin_state.h"
#include "game/slot_rules/slot_definition.h"

namespace game {
class Context;
}

namespace game::slot {

// The scene's screen layers, made once in create() (back to front: content, behind, rows, reel
// shade, ui, front). The groups are the display tree's; the scene never moves them elsewhere.
struct SceneLayers {
    qe::Group* view = nullptr;  // the scene's own group (overlays go on top of the six layers)
    qe::Group* contentGroup = nullptr;
    qe::Group* behindGroup = nullptr;
    qe::Group* rowsGroup = nullptr;  // the reel area, clipped by the reel mask
    qe::Group* reelShadeGroup = nullptr;
    qe::Group* uiGroup = nullptr;
    qe::Group* winLayer = nullptr;  // first member of uiGroup: the win groups (paylines, squares)
    qe::Group* frontGroup = nullptr;
    qe::Group* bg = nullptr;  // the background pictures
    qe::Handle<qe::DisplayObject> backgroundBonus;  // "background_bonus.jpg", when the machine has one
};

class MachineState {
public:
    virtual ~MachineState() = default;
    [[nodiscard]] virtual Context& context() const = 0;
    [[nodiscard]] virtual const slot_rules::SlotDefinition& definition() const = 0;
    [[nodiscard]] virtual const GVariables& gVariables() const = 0;
    [[nodiscard]] virtual const SpinState& spin() const = 0;
    [[nodiscard]] virtual const SceneLayers& layers() const = 0;
    // The scene's own group (overlays go on top of its layers), or nullptr before it is made.
    [[nodiscard]] virtual qe::Group* view() const = 0;
    // A celebration is showing (`hasSpecWinGroup`).
    [[nodiscard]] virtual bool showing() const = 0;
    // The bonus table of the running feature (`gModes.bonus`).
    [[nodiscard]] virtual const slot_rules::BonusTable& bonusTable() const = 0;

    [[nodiscard]] int betLevel() const { return spin().betLevel; }
    // The coins of the current bet level.
    [[nodiscard]] double currentBet() const;

protected:
    MachineState() = default;
    MachineState(const MachineState&) = default;
    MachineState& operator=(const MachineState&) = default;
};

}  // namespace game::slot
