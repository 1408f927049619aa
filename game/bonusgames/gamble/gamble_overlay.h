#pragma once
// What both card games share: the full-screen overlay with its background (which swallows every
// touch), the broadcast line, the take-win button, the header and amount labels of the mode,
// the drum roll, the touch blocker of the result pause, the keys, and the end of the game with
// "finishedGambleGlobal".
//
// A game goes: waiting for a pick -> showing the result (blocker up for the machine's
// gambleDelayBetweenPlays) -> waiting again (after a win, below five picks) or finished. Take
// win goes from waiting straight to finished. Finished is final: the overlay is removed.
#include <cstdint>
#include <string>

#include "engine/display/group.h"
#include "engine/display/image.h"
#include "engine/display/rect.h"
#include "engine/display/text.h"
#include "game/bonusgames/gamble/broadcast_line.h"
#include "game/bonusgames/gamble/drum_roll.h"
#include "game/bonusgames/gamble/gamble_rules.h"
#include "game/bonusgames/gamble/gamble_settings.h"
#include "game/bonusgames/gamble/image_button.h"
#include "game/core/anim/timers.h"
#include "game/core/ui/stroke_text.h"

namespace game {
class Context;
}

namespace game::gamble {

class GambleOverlay : public qe::Group {
public:
    GambleOverlay(Context& context, const std::string& mode, std::int64_t stake);

    Context& context;
    GambleRules rules;
    GambleSettings settings;
    DrumRoll drumRoll;

    qe::Image* bg = nullptr;
    BroadcastLine* topMenu = nullptr;
    ImageButton* takeWinButton = nullptr;
    // The current deal's objects; a new deal replaces it whole.
    qe::Group* dealGroup = nullptr;
    ImageButton* modeButton = nullptr;  // in the deal group
    qe::Image* header = nullptr;        // in the deal group
    creator::StrokeText* betLabel = nullptr;  // the stake
    creator::StrokeText* winLabel = nullptr;  // the stake after a right pick
    qe::Text* betCaption = nullptr;           // "Win now", over the stake
    qe::Text* winCaption = nullptr;           // "Next", over the next win
    qe::Text* modeCaption = nullptr;          // "Double or nothing" / "Triple or nothing"
    qe::Image* winPlate = nullptr;            // the plate under "Next"; goes with it when no pick is left
    qe::Rect* preventTouch = nullptr;  // up while a result shows

    // Whether the current deal still waits for its pick.
    [[nodiscard]] bool isWaiting() const { return dealGroup && !picked_ && !finished_; }
    [[nodiscard]] bool isFinished() const { return finished_; }

    // Keeps the current stake and ends the game (only while a deal waits for its pick).
    void takeWin();
    // Between deals: the other mode, same stake and picks, a new deal.
    void switchMode();

protected:
    // The background, the broadcast line, the first deal and the take-win button.
    void open();
    // Removes the last deal and the blocker, restarts the drum roll after a pick, and builds a
    // new deal group with the header, the labels and the mode-switch button; then dealCards().
    void deal();
    virtual void dealCards() = 0;
    // The pick's own keys ("1" ...); true when used.
    virtual bool pickKey(int number) = 0;

    // The start of a pick: marks the deal picked, stops the drum roll, puts the blocker up.
    void beginPick();
    // Applies the pick's outcome, tells the player, and after the pause deals again or ends.
    void showResult(Outcome outcome);
    void finish(bool won);

    bool picked_ = false;

private:
    bool key(const std::string& name, bool released);
    int keyListener_ = 0;
    bool finished_ = false;
    timers::TimerHandle pause_;
};

// The fonts of the gamble screens.
[[nodiscard]] std::string systemFont();      // regular
[[nodiscard]] std::string systemFontBold();  // bold
// The gold of the amounts.
[[nodiscard]] qe::Fill goldFill();

}  // namespace game::gamble
