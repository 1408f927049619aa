#pragma once
// `pariswheel`: the prize wheel. Spin speeds it up under a rising tension sound; Stop lets it
// slow down after a random delay to the segment under the pointer, which pays its value (a
// prize, a jackpot, or nothing for "BUST"). The segment under the pointer is highlighted on every
// frame until the wheel rests, and the reported win is always that segment's.
#include <memory>
#include <optional>
#include <vector>

#include "engine/display/text.h"
#include "game/bonusgames/bonus_games.h"
#include "game/bonusgames/common/bonus_game.h"
#include "game/core/ui/push_button.h"
#include "game/slot_rules/bonus_game_rules.h"

namespace game::pariswheel {

struct Segment {
    slot_rules::WheelSegment rule;
    double value = 0;
    qe::Group* group = nullptr;  // turned to the segment's place on the wheel
    qe::Group* label = nullptr;  // the characters, one per line
    std::vector<creator::StrokeText*> characters;
};

class WheelGame : public bonusgames::BonusGame {
public:
    static constexpr float kWheelX = 240, kWheelY = 182;
    static constexpr float kButtonX = 480 - 12 - 45, kButtonY = 320 - 12 - 45;
    static constexpr double kFullTurnMs = 650;  // one turn at full speed

    WheelGame(Context& context, double bet, int hitsAmount);

    double bet;
    int hitsAmount;
    std::vector<Segment> segments;  // segment k at index k - 1
    qe::Group* wheel = nullptr;
    qe::Group* fireflies = nullptr;
    creator::PushButton* spinButton = nullptr;
    creator::PushButton* stopButton = nullptr;

    enum class Phase { Ready, SpeedingUp, FullSpeed, Stopping, Stopped };
    Phase phase = Phase::Ready;
    // The segment (1..20) under the pointer now, and the one whose characters are highlighted.
    [[nodiscard]] int segmentUnderPointer() const;
    int highlighted = 0;
    // The segment the wheel came to rest on.
    std::optional<int> result;
    double target = 0;  // T of the speed-up
    double timeBase = 0;  // t of the speed-up, ms

    void spin();
    void stop();

    void animate(double nowMs) override;

protected:
    void build() override;
    void began() override;
    bool key(const std::string& name) override;

private:
    void buildSegment(Segment& s, int k);
    void highlight(int k);
    void slowDown();
    void rest();
    void addFirefly();
    void endDecorations();
    void pitchTo(float pitch);

    std::optional<int> tension_;
    float pitch_ = 0;
    timers::TimerHandle pitchTimer_, fireflyTimer_;
    qe::Rect* blocker_ = nullptr;
    double lastFrameMs_ = -1;
    std::shared_ptr<Pulse> labelPulse_;
    creator::Subscription fullSpeed_, windowAppeared_;
    bool decorating_ = true;
    bool freeTurning_ = false;  // at full speed, until the slow-down takes over
    std::vector<transitions::TransitionRef> flyTweens_;
};

// The label of a segment: "BUST", or "$" and the value.
[[nodiscard]] std::string segmentText(const slot_rules::WheelSegment& segment, double value);

qe::Group* show(Context& context, qe::Group& parent, const bonusgames::GModes& gModes, int betLevel, int hitsAmount);

}  // namespace game::pariswheel
