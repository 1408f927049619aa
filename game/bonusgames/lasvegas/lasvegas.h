#pragma once
// `lasvegas`: the ball game. A field of balls hides prizes and a few busts ("X"); the player
// opens balls one at a time and collects every prize; the first bust ends the game with the sum
// collected before it.
#include <vector>

#include "game/bonusgames/bonus_games.h"
#include "game/bonusgames/common/bonus_game.h"
#include "game/core/ui/push_button.h"

namespace game::lasvegas {

struct Ball {
    int number = 0;  // 1-based, row by row
    bool bust = false;  // content "X"
    double prize = 0;  // content otherwise
    bool hasTouched = false;
    creator::PushButton* button = nullptr;
    creator::StrokeText* label = nullptr;
};

class BallGame : public bonusgames::BonusGame {
public:
    static constexpr int kPerRow = 8;
    static constexpr float kPitchX = 50, kPitchY = 61, kFieldY = 213;

    BallGame(Context& context, std::vector<double> values, int bustMin, int bustMax, double bet, int hitsAmount);

    std::vector<double> values;
    int bustMin, bustMax;
    double bet;
    int hitsAmount;
    std::vector<Ball> balls;
    double sum = 0;
    bool busted = false;
    int focus = 1;

    [[nodiscard]] float ballX(int number) const;
    [[nodiscard]] float ballY(int number) const;
    // The release of ball `number` on it (touch or key): opens it.
    void openBall(int number);

protected:
    void build() override;
    void began() override;
    bool key(const std::string& name) override;

private:
    void touched(Ball& ball, creator::ButtonPhase phase);
    void setFocus(int number);
    void moveFocus(int dx, int dy);
    // The next ball not yet opened from `number` on, wrapping round; 0 when none.
    [[nodiscard]] int nextClosed(int number) const;
};

qe::Group* show(Context& context, qe::Group& parent, const bonusgames::GModes& gModes, int betLevel, int hitsAmount);

}  // namespace game::lasvegas
