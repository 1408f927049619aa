#pragma once
// The autoplay menu over the machine: the number of spins (10, 25, 50, 100, 250 or no limit)
// and the stop rules (a won feature, a win of at least N x the bet, the coins falling below a
// level, the coins growing by an amount), then START. The mouse clicks a chip, the switch, the
// arrows of a rule or START; the keyboard moves between rows with up, down and tab, changes a
// row with left and right, flips the switch with space, starts with enter (or space on START)
// and closes with escape or A. A click beside the panel closes it. The last choices are kept
// for the rest of the run.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/display/group.h"
#include "game/slot/autoplay/autoplay_rules.h"

namespace game {
class Context;
}
namespace game::creator {
class PushButton;
class StrokeText;
}  // namespace game::creator

namespace game::slot::autoplay {

// What the menu showed last (indexes into its choices).
struct MenuChoice {
    int spins = 0;
    bool stopOnFeature = true;
    int win = 0;
    int floor = 0;
    int gain = 0;
};

class AutoplayMenu {
public:
    enum Row { Spins, Feature, Win, Floor, Gain, Start, kRows };
    inline static constexpr int kKeyPriority = 450;  // above the machine, below the settings panel

    // On `parent` (the stage, over the whole machine), for a player holding `coins`.
    AutoplayMenu(Context& context, qe::Group& parent, double coins, std::function<void(const Plan&)> onStart,
                 std::function<void()> onClosed);
    ~AutoplayMenu();
    AutoplayMenu(const AutoplayMenu&) = delete;
    AutoplayMenu& operator=(const AutoplayMenu&) = delete;

    [[nodiscard]] bool isOpen() const { return open_; }
    void close();
    // START: closes the menu and hands the plan over.
    void start();
    bool key(const std::string& name, bool down);

    [[nodiscard]] Plan plan() const;
    [[nodiscard]] int focusedRow() const { return focus_; }
    [[nodiscard]] qe::Group* view() const { return root_.get(); }
    // Stage points of what the mouse reaches: the chip of spins choice i, the switch, the left
    // and right arrows of a rule row, START.
    struct Point {
        float x, y;
    };
    [[nodiscard]] Point chipAt(int choice) const;
    [[nodiscard]] Point switchAt() const;
    [[nodiscard]] Point arrowAt(Row row, int direction) const;
    [[nodiscard]] Point startAt() const;

private:
    void build(qe::Group& parent);
    void refresh();
    void setFocus(int row);
    void change(int row, int direction);
    [[nodiscard]] float rowY(int row) const;
    [[nodiscard]] std::string ruleText(int row) const;

    Context& context_;
    std::vector<double> floors_, gains_;
    MenuChoice choice_;
    std::function<void(const Plan&)> onStart_;
    std::function<void()> onClosed_;
    qe::Handle<qe::Group> root_;
    qe::Handle<qe::DisplayObject> focusMark_;
    std::vector<qe::Handle<qe::DisplayObject>> chipOn_, chipOff_;
    qe::Handle<qe::DisplayObject> switchOn_, switchOff_;
    std::vector<qe::Handle<qe::DisplayObject>> ruleValues_;  // Win, Floor, Gain
    int keyListener_ = 0;
    int focus_ = 0;
    bool open_ = true;
    float top_ = 0;
};

}  // namespace game::slot::autoplay
