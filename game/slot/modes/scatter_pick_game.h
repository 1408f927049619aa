#pragma once
// The scatter pick game: up to ten stages of boxes laid over the window's cells. The scatter
// cells and nS - 2 other cells become boxes; the player picks one per stage, by touch or with
// the keyboard (the arrow keys move a visible focus between the closed boxes, Space or Enter
// picks). A wrong box ends the game; a valued box adds its worth to the win and leads to the
// next stage. At the end the cells come back and the scene hears the picked total.
#include <functional>
#include <memory>
#include <vector>

#include "engine/display/group.h"
#include "game/slot_rules/scatter_pick.h"

namespace game::slot {

class MachineState;
class Reels;
struct Cell;
struct ModeCommands;

class ScatterPickGame {
public:
    // It reads the machine and the reels' cells (hiding and showing their pictures) and changes
    // the rest through `commands` (the feature modes' own, which outlive it).
    ScatterPickGame(const MachineState& machine, const Reels& reels, const ModeCommands& commands, int scatters);
    ~ScatterPickGame();
    ScatterPickGame(const ScatterPickGame&) = delete;
    ScatterPickGame& operator=(const ScatterPickGame&) = delete;

    void start();

    // Called once with the picked total when the game is over (after the payment).
    std::function<void(double picked)> onEnd;
    // Called once the first stage's boxes are up (the scatter win's blocker may go).
    std::function<void()> onReady;

    [[nodiscard]] int stage() const { return stage_; }
    [[nodiscard]] double picked() const { return picked_; }
    [[nodiscard]] const std::vector<slot_rules::ScatterBox>& boxes() const { return boxes_; }
    // The box the keyboard focus is on (index into boxes()), or -1.
    [[nodiscard]] int focus() const { return focus_; }
    // Picks box `index` of boxes() as a touch would; false when picking is not possible now.
    bool pick(int index);
    // Screen centre of box `index` (tests touch it there).
    [[nodiscard]] std::pair<float, float> boxCentre(int index) const;

private:
    struct Place {
        const Cell* cell = nullptr;
        int column = 0;
    };
    void buildStage();
    void hideCells();
    void restoreCells();
    void end();
    bool key(const std::string& name, bool down);
    void moveFocus(int step);
    void showFocus();

    const MachineState& scene_;
    const Reels& reels_;
    const ModeCommands& commands_;
    int scatters_ = 0;
    int stage_ = 1;
    double picked_ = 0;
    bool picking_ = false;  // a box may be picked now
    bool over_ = false;
    std::vector<Place> places_;   // scatter cells first, then the other window cells
    std::vector<slot_rules::ScatterBox> boxes_;
    std::vector<int> order_;  // box indexes column by column (the keyboard's order)
    std::vector<qe::Handle<qe::Group>> boxGroups_;
    std::vector<qe::Handle<qe::DisplayObject>> closed_, gold_, grey_;
    qe::Handle<qe::Group> stageGroup_;
    qe::Handle<qe::DisplayObject> appearBlocker_, focusRing_;
    struct Hidden {
        qe::Handle<qe::DisplayObject> pic;
        bool faded = false;
    };
    std::vector<Hidden> hidden_;
    int focus_ = -1;
    int keyListener_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace game::slot
