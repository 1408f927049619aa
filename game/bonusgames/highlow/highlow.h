#pragma once
// `highlow`: the number ladder. A digit 1..9 is shown; the player says whether the next one will
// be lower or higher; every right guess climbs one step of the ladder, a wrong one ends the game
// with the step reached, the top step ends it with the top prize.
#include <memory>
#include <vector>

#include "engine/display/text.h"
#include "game/bonusgames/bonus_games.h"
#include "game/bonusgames/common/bonus_game.h"
#include "game/bonusgames/gamble/drum_roll.h"
#include "game/core/ui/push_button.h"
#include "game/slot_rules/bonus_game_rules.h"

namespace game::highlow {

class HighLowGame : public bonusgames::BonusGame {
public:
    static constexpr float kNumberX = 125, kNumberY = 118;
    static constexpr float kButtonY = 242, kLowerX = 60, kHigherX = 190;
    static constexpr float kColumnX = 392, kColumnBottom = 262, kStepPitch = 13.7f;
    static constexpr float kArrowX = 350;

    HighLowGame(Context& context, std::vector<double> values, double bet, int hitsAmount);

    std::vector<double> values;
    double bet;
    int hitsAmount;
    int steps() const { return static_cast<int>(values.size()); }
    // Prize of step 1..N.
    [[nodiscard]] double prize(int step) const;

    int step = 1;
    int current = 0;  // 0: none yet
    int previous = 0;  // 0: none yet
    [[nodiscard]] bool isWaitingForGuess() const { return waiting_; }
    slot_rules::Guess focus = slot_rules::Guess::Higher;

    creator::StrokeText* number = nullptr;
    creator::StrokeText* previousLabel = nullptr;
    creator::PushButton* lower = nullptr;
    creator::PushButton* higher = nullptr;
    std::vector<qe::Text*> stepLabels;  // steps 1 .. N - 1
    creator::StrokeText* topLabel = nullptr;
    creator::StrokeText* topGold = nullptr;
    qe::Image* arrow = nullptr;
    qe::Image* stars = nullptr;

    // A guess, as a release of its button or a key does it (only while a guess is awaited).
    void guess(slot_rules::Guess g);

    [[nodiscard]] float stepY(int s) const { return kColumnBottom - static_cast<float>(s - 1) * kStepPitch; }

protected:
    void build() override;
    void began() override;
    bool key(const std::string& name) override;

private:
    void roll(std::function<void()> done);
    void rollDraw(int k, std::shared_ptr<std::function<void()>> done);
    void awaitGuess();
    void afterRoll(slot_rules::Guess g);
    void climb();
    void reachTop();
    void setFocus(slot_rules::Guess g);

    gamble::DrumRoll drumRoll_;
    timers::TimerHandle drumTimer_;
    qe::Rect* blocker_ = nullptr;
    bool waiting_ = false;
    std::shared_ptr<Pulse> goldPulse_;
};

// The game's `show`.
qe::Group* show(Context& context, qe::Group& parent, const bonusgames::GModes& gModes, int betLevel, int hitsAmount);

}  // namespace game::highlow
