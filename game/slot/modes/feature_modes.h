#pragma once
// The machine's modes: "setMode" in its four forms (a bonus or a scatter won, a bonus or a
// scatter over), the free spins of the two wild features, the moving wilds' start and their
// one-row steps, the scatter pick game, the hand-over to the bonus games through the bonus
// intro, the theme music and the alternate background.
//
// `winAmount` is held through a feature and paid once, through the wallet, when the stack is
// back to regular. Every wait for another module's event ("animationComplete",
// "bonusWindowShowed") also watches that the thing waited for still exists, so the machine
// comes back to regular play even when it is taken away without its event.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/display/group.h"
#include "game/core/anim/timers.h"
#include "game/core/bus/event_bus.h"
#include "game/slot/modes/mode_commands.h"
#include "game/slot_rules/bonus_table.h"

namespace game::slot {

class CelebrationsHost;
class MachineState;
class Reels;
class ScatterPickGame;

class FeatureModes {
public:
    // `table`: the scene's bonus table (`gModes.bonus`), which only the feature modes change.
    // They read the machine, move and swap the reels' cells, wait on the celebrations host and
    // change the rest through `commands`.
    FeatureModes(const MachineState& machine, Reels& reels, CelebrationsHost& celebrations,
                 slot_rules::BonusTable& table, ModeCommands commands);
    ~FeatureModes();
    FeatureModes(const FeatureModes&) = delete;
    FeatureModes& operator=(const FeatureModes&) = delete;

    // "setMode" as the scene hears it.
    void setMode(const creator::Event& event);
    // The end of every evaluation: a sticking-wilds bonus whose spins are used up ends, and a
    // moving-wilds bonus takes its step decision.
    void evaluationFinished();
    // A free spin of a moving-wilds bonus starts: every wild in the window becomes held.
    void holdWindowWilds();
    // A free spin of a wild feature's bonus starts: the spins left.
    int useFreeSpin();
    // The evaluation reads a window cell of a wild feature's bonus (slot_rules::HeldWilds::admit).
    slot_rules::HeldEntry admitHeldWild(int column, double top, int shownIndex, bool showsWild);
    // A reel cell left its column below the window (slot_rules::HeldWilds::afterRemoval).
    void heldCellRemoved(int column, int removedIndex);
    // The bonus table's spins left and the odds for new wilds, as a feature won elsewhere set them.
    void setBonusSpins(int spins) { table_.spins = spins; }
    void setWildsOdds(int odds) { table_.oddsForWilds = odds; }
    // The theme: "playBgMusic" and "stopBgMusic".
    void playBgMusic();
    void stopBgMusic();

    // The feature's winnings not yet paid (what a close of the game must credit).
    [[nodiscard]] double unpaidWin() const;
    // Pays what the feature holds back (the program is closing).
    void creditUnpaid();

    [[nodiscard]] ScatterPickGame* scatterPick() { return pick_.get(); }
    [[nodiscard]] bool moving() const { return stepping_ > 0; }
    // One frame of the moving wilds' step (the scene's frame listener calls it).
    void frameStep();

    // A feature show's music ("music_bonus1", "music_scatter1"): the playing music stops and
    // `sound` loops in its place.
    void playFeatureMusic(const std::string& sound);
    // The channel of the playing theme or feature music.
    [[nodiscard]] const std::optional<int>& bgMusic() const { return bgMusic_; }

private:
    void won(const std::string& type, int amount);
    void ended(const std::string& was, double win);
    void startMovingWilds(int bonusSymbols);
    void stepDecision();
    void stepDone();
    void startScatterPick(int scatters);
    void showTopText(const std::string& text);
    void block();
    void unblock();
    void fadeBonusBackground(float alpha, double delayMs);

    const MachineState& scene_;
    Reels& reels_;
    CelebrationsHost& celebrations_;
    slot_rules::BonusTable& table_;
    ModeCommands commands_;
    std::optional<int> bgMusic_;
    std::unique_ptr<ScatterPickGame> pick_;
    qe::Handle<qe::DisplayObject> blocker_;         // moving wilds: between a spin and its step
    qe::Handle<qe::DisplayObject> scatterBlocker_;  // from a scatter win to its pick game
    double stepping_ = 0;                           // points still to move in a step; 0 when none
    bool bonusEndsAfterScatter_ = false;
    bool paidOut_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace game::slot
