#pragma once
// The reels of the slot scene: the column records and their cells, drawing symbols as cells
// enter, the per-frame motion, stops (timed, requested, anticipated), stop sounds, the bounce
// and the hand-over once every column has settled.
//
// Positions are column coordinates: row positions are whole multiples of picsSize + spaceY,
// cells are anchored at their top centre, and column c is centred at x 77 + (c - 1) x
// (picsSize + spaceX). The reel area group (rowsGroup) is placed so that these line up with
// placeX / paddingFromTop + spaceY on the screen.
#include <functional>
#include <string>
#include <vector>

#include "engine/display/group.h"
#include "game/core/anim/timers.h"
#include "game/core/anim/transitions.h"
#include "game/core/ui/pictures.h"
#include "game/slot_rules/symbol_draw.h"

namespace game::slot {

class MachineState;

// How fast the reels run. Quick spin moves the cells three steps of spinSpeed a frame and waits
// a third of every delay (column stops, stop requests, the anticipation, the bounce back and the
// pause after the settling). Symbols are drawn as cells enter, one column stream each, so the
// pace changes only when the draws are read, never how they are made.
struct ReelPace {
    int stepsPerFrame = 1;
    double timeScale = 1;  // of every reel delay
};
[[nodiscard]] ReelPace reelPace(bool quickSpin);

enum class CellStop { Moving, Stopped, FrozenByBonus };

struct Cell {
    qe::DisplayObject* pic = nullptr;  // Image, Sprite or RubyPic, owned by the column group
    creator::RubyPic* rubyPic = nullptr;  // for "ruby" cells (`rubyText` is its value)
    int type = 0;  // position in pics of the symbol showing here
    int neverChangingTypeTable = 0;  // the symbol drawn for this cell itself
    int n = 0;  // index in imgs (1 = lowest)
    int winIndex = 0;  // index of the cell whose picture shows here
    CellStop stop = CellStop::Stopped;
    double stopPos = 0;  // column-coordinate top to rest at; 0: none
    double x = 0, y = 0;  // top centre, column coordinates
    double origX = 0, origY = 0;
    double height = 0;  // points the picture covers
};

// What a column plays when it comes to rest.
struct PlaySound {
    enum class Kind { All, Column, Nothing } kind = Kind::All;
    int column = 0;
};

struct Column {
    int i = 0;
    qe::Group* group = nullptr;
    std::vector<Cell> imgs;  // index 1 (the lowest) first
    double lastY = 0;
    int lastN = 1;
    bool isSpin = false;
    bool isSpinning = false;
    bool flagForStop = false;
    double totMovement = 0;
    bool hasTappedCol = false;
    PlaySound playSound;
    timers::TimerHandle stopTimer;
    // Bounce after coming to rest: moving down frame by frame, then back up with a tween.
    bool bouncing = false;
    double bounced = 0;
    transitions::TransitionRef bounceBack;
    [[nodiscard]] double x(const slot_rules::MachineOptions& o) const { return 77 + (i - 1) * (o.picsSize + o.spaceX); }
    [[nodiscard]] bool atRest() const;  // no cell moves any more
};

class Reels {
public:
    // The two changes the reels make outside themselves: a drawn symbol gets its picture's path
    // in the definition (`assignPath`), and a cell leaving a column below the window renumbers
    // the held wilds of a wild feature's bonus.
    struct Commands {
        std::function<void(int position)> assignPath;
        std::function<void(int column, int removedIndex)> cellRemoved;
    };
    // The reels read the machine (definition, mode, bet level, bonus table) and change it only
    // through `commands`.
    Reels(const MachineState& machine, Commands commands);
    ~Reels();

    // Preloads every symbol picture, then builds the columns with 12 cells each in `area`.
    void build(qe::Group& area);

    // addCell(column, ...) of the game: a new cell at `index` (default: on top).
    struct AddCell;
    Cell& addCell(Column& column);
    Cell& addCell(Column& column, const AddCell& options);
    struct AddCell {
        std::optional<double> x, origX, y, origY;
        std::optional<int> index;
        std::string notsame;  // filename that must not be drawn again
        bool fade = false;
        std::string forced;  // filename to place without drawing
    };
    // Replaces the cell at that index (1-based) of the column.
    void swap(Column& column, int index, const std::string& notsame = "", bool fade = false,
              const std::string& forced = "");

    void putInMotion();  // every column starts moving at the chosen pace; stops are scheduled
    void scheduleStop(int column);
    // A touch on a column (1-based) asks it to stop, once per spin: false when it was asked already.
    bool stopByTouch(int column);
    // The next spin chooses every column's stop sound afresh.
    void forgetStopSounds();
    void stopAll();  // as the stop button does
    void stop(Column& column);  // the column is told to stop now
    void frameStep();  // one 60 Hz step of every column
    // Every cell of every column moves down by `d` points (the moving wilds' step), with the
    // removal at the bottom and the new cells on top of a spin.
    void moveAll(double d);
    void cancelStops();

    // Every ruby cell shows the worth at this bet level.
    void updateRubies(int betLevel);

    [[nodiscard]] std::vector<Column>& columns() { return columns_; }
    [[nodiscard]] const std::vector<Column>& columns() const { return columns_; }
    [[nodiscard]] Column& column(int c) { return columns_[static_cast<size_t>(c - 1)]; }
    [[nodiscard]] bool anyStopping() const;
    // The pace of the current (or last) spin, chosen from the preferences when it started.
    [[nodiscard]] const ReelPace& pace() const { return pace_; }
    [[nodiscard]] bool anySpinning() const;
    // Window cells of a column (top between topYLimit and bottomYLimit), top first.
    [[nodiscard]] std::vector<const Cell*> windowCells(const Column& column) const;
    // The generator a column (1-based) draws its cells with: its own reel stream.
    std::function<slot_rules::Rng&(int column)> rng;

    // Called when the last column has settled.
    std::function<void()> onAllSettled;
    // Called for each stop sound played (tests and the event log read it).
    std::function<void(int column, const std::string& sound)> onStopSound;

private:
    void motionStep();
    void updatePosition(Column& column, double d, size_t k);
    void columnAtRest(Column& column);
    void playStopSound(Column& column);
    void renumber(Column& column);
    [[nodiscard]] bool counted(const Cell& cell) const;
    void makePicture(Column& column, Cell& cell);
    void playSoundNamed(int column, const std::string& sound);

    const MachineState& scene_;
    Commands commands_;
    std::vector<Column> columns_;
    std::vector<qe::DisplayObject*> preload_;
    ReelPace pace_;
};

}  // namespace game::slot
