#pragma once
// The card game "oneOutOfFour": one card out of four (two win, mode "double") or out of three
// (one wins, mode "triple") face down in a row; a winning pick multiplies the stake by 2 or 3
// and deals again, a losing pick loses it all, take-win keeps it, the fifth pick ends the game.
// A pick sends "wonGamble" or "lostGamble" {tapped}, which the game itself hears.
#include <cstdint>
#include <string>
#include <vector>

#include "game/bonusgames/gamble/gamble_overlay.h"
#include "game/core/bus/event_bus.h"

namespace game::gamble {

// One card of a deal: the two hidden faces (gray when not picked, gold when picked) under the
// card back, which carries the card's number and outcome and takes the touches.
class GambleCard : public qe::Group {
public:
    int number = 0;  // 1-based from the left
    Outcome outcome = Outcome::Loss;
    qe::DisplayObject* gray = nullptr;
    qe::DisplayObject* color = nullptr;
    qe::Image* btn = nullptr;
};

class OneOutOfFour : public GambleOverlay {
public:
    static constexpr float kCardSize = 92;
    static constexpr float kCardSpacing = 110;
    static constexpr float kRowY = 210;
    static constexpr float kFaceTextStart = 34;
    static constexpr float kFaceTextLimit = kCardSize - 14;  // the face text must be narrower

    OneOutOfFour(Context& context, const std::string& mode, std::int64_t stake);
    // Puts the game on screen: the drum roll, the overlay, the first deal, the listeners.
    void start();

    std::vector<GambleCard*> buttons;  // the current deal, left to right
    qe::Image* pickText = nullptr;
    float faceTextSize = 0;  // the fitted size of the current deal

    // A touch (or key) on the card: the pick, once per deal.
    void pickCard(GambleCard* card);
    // Where card `number` (from 1) of the current deal lies.
    [[nodiscard]] float cardX(int number) const;

protected:
    void dealCards() override;
    bool pickKey(int number) override;

private:
    void onResult(creator::Event& event, Outcome outcome);
    bool resultPending_ = false;
};

// The largest bold size from 34 down at which `text` is narrower than 78 points.
[[nodiscard]] float fitFaceText(const std::string& text);

}  // namespace game::gamble
