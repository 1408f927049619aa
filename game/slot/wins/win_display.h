#pragma once
// The evaluation of a settled window and the way wins are shown: highlight copies over the
// winning cells, win squares walking through the colours, pulsing payline pictures, the cycle
// through the winning paylines, payment in the regular mode, the broadcast texts, feature
// detection ("setMode") and the win shows.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display/group.h"
#include "engine/display/image.h"
#include "engine/display/rect.h"
#include "game/core/anim/timers.h"
#include "game/slot/wins/tween_loop.h"
#include "game/slot_rules/held_wilds.h"
#include "game/slot_rules/line_evaluator.h"

namespace qe {
class Group;
}

namespace game::slot {

class MachineState;
class Reels;
struct Cell;
struct Celebrate;

// One highlight copy standing over a cell (the cell is hidden while its group shows). A still
// copy is a card of two faces: the picture, and a plain back that shows while the card is turned
// over, so a turn never shows the picture's writing mirrored.
struct WinCopy {
    qe::Handle<qe::DisplayObject> copy;
    qe::Handle<qe::DisplayObject> cell;
    qe::Handle<qe::DisplayObject> front, back;  // still copies only
    enum class Kind { Still, Ruby, Animated } kind = Kind::Still;
    std::shared_ptr<TweenLoop> motion;
};

// A win square: a 4-point outline whose colour wanders by alternating fast and slow steps.
struct WinSquare {
    qe::Handle<qe::DisplayObject> rect;
    std::array<double, 3> rgb{255, 0, 0};
    std::array<double, 3> step{0, 0, 0};
    timers::TimerHandle timer;
    // One colour step (every squaresAnimationTime ms).
    void walk(double maxIncrement, double minIncrement);
};

struct WinGroup {
    qe::Handle<qe::Group> group;  // in the scene's winLayer, hidden until shown
    bool line = false;
    int lineIndex = -1;  // the payline (0-based) of a payline group
    int id = 0;
    std::vector<WinCopy> winImages;
    std::vector<std::shared_ptr<WinSquare>> squares;
    qe::Handle<qe::DisplayObject> linePicture;
    std::shared_ptr<TweenLoop> pulse;
    bool shown = false;
};

class WinDisplay {
public:
    // What the win display reads besides the machine, and the changes it makes elsewhere (each on
    // the state's owner). Empty members are skipped.
    struct Needs {
        std::function<int()> contentScale;  // of the app: the line badges' pictures
        std::function<std::string()> topText;  // the top bar's broadcast line
        std::function<void(const std::string& text)> showTopText;
        // A window cell of a wild feature's bonus is read (the feature modes' held wilds).
        std::function<slot_rules::HeldEntry(int column, double top, int shownIndex, bool showsWild)> admitHeldWild;
        std::function<void()> raiseDelayForFlash;  // new held wilds flash: the pause grows, and
        std::function<void()> lowerDelayAfterFlash;  // ... shrinks back
        std::function<void(double coins)> addWinAmount;  // `winAmount` of gVariables
        std::function<void(double target, bool sound)> showWinAmount;  // the win box counts
        std::function<void()> showGambleButtons;
        std::function<void()> featureWon;  // before "setMode" of a won feature
        std::function<void()> collectRubySymbols;  // the rubies box's flights from ruby cells
        std::function<qe::Group*(const std::string& kind, const Celebrate& what)> celebrate;
        std::function<void()> removeShows;  // the celebration groups of the spin go
    };
    WinDisplay(const MachineState& machine, const Reels& reels, Needs needs);
    ~WinDisplay();

    // evaluateSpin: builds the window table now, runs the rest on the next frame and then
    // calls `done` (the scene's end-of-evaluation steps).
    void evaluate(std::function<void()> done);
    // clearWins.
    void clear();

    [[nodiscard]] const std::vector<WinGroup>& groups() const { return groups_; }
    [[nodiscard]] const slot_rules::Evaluation& lastEvaluation() const { return evaluation_; }
    [[nodiscard]] const slot_rules::Window& lastWindow() const { return window_; }
    [[nodiscard]] int evaluations() const { return evaluations_; }
    [[nodiscard]] int shownGroup() const { return shown_; }  // the payline group the cycle shows, or -1

    // Every ruby highlight copy shows the worth at this bet level.
    void updateRubies(int betLevel);

    // The settled window of the reels as the evaluation reads it.
    [[nodiscard]] slot_rules::Window readWindow() const;

private:
    struct CellAt {
        int column = 0;
        const Cell* cell = nullptr;  // the window cell
        const Cell* clone = nullptr;  // the cell whose picture shows there
    };
    // The evaluation's steps, in order.
    bool admitHeldWilds();  // held wilds of a wild feature's bonus; true when new ones flash
    void finish(std::function<void()> done);
    void collectRubies();
    void showLines();
    void detectFeature();
    void pay();  // through the wallet, in the regular mode only
    void show();  // the win box, "Game pays ", the win cycle
    void chooseCelebration();  // epic win, big win, five in a row
    void showTopText(const std::string& text);
    WinGroup& newGroup(bool line);
    void addCopy(WinGroup& group, const CellAt& at);
    void showGroup(WinGroup& group);
    void hideGroup(WinGroup& group);
    [[nodiscard]] CellAt cellAt(int column, int row) const;

    const MachineState& scene_;
    const Reels& reels_;
    Needs needs_;
    std::unique_ptr<slot_rules::LineEvaluator> evaluator_;
    slot_rules::Window window_;
    slot_rules::Evaluation evaluation_;
    std::vector<WinGroup> groups_;
    timers::TimerHandle cycle_;
    timers::TimerHandle pending_;
    int shown_ = -1;
    int evaluations_ = 0;
    std::map<int, qe::Color> lineColours_;  // by payline index, read from its picture once
    bool heldCounts_ = false;  // this evaluation reads the held wilds
    static constexpr double kFlashPauseMs = 200;
};

}  // namespace game::slot
