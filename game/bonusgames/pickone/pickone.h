#pragma once
// `pickone`: three ships float, each hiding a prize drawn before the pick (the right one's range
// three times the left one's). One pick stops the ships; the other two are revealed in gray, left
// before right, and the chosen one last in gold; its prize is the win.
#include <array>
#include <memory>
#include <vector>

#include "game/bonusgames/bonus_games.h"
#include "game/bonusgames/common/bonus_game.h"

namespace game::pickone {

struct Ship {
    int number = 0;  // 1 left .. 3 right
    double amount = 0;
    bool hasBeenStopped = false;
    bool numbersShowing = false;
    qe::Image* ship_unselected = nullptr;
    qe::Image* ship_selected = nullptr;
    qe::Rect* choose_rect = nullptr;
    creator::StrokeText* gray = nullptr;
    creator::StrokeText* color = nullptr;
    std::shared_ptr<bonusgames::BonusGame::Pulse> breathing;
};

class PickOneGame : public bonusgames::BonusGame {
public:
    static constexpr float kShipY = 168, kShipPitch = 160;

    PickOneGame(Context& context, double bet, int hitsAmount);

    double bet;
    int hitsAmount;
    std::array<Ship, 3> ships;
    int chosen = 0;  // 0 until the pick
    int focus = 2;
    // The ships in the order they were revealed (for tests and the log).
    std::vector<int> revealOrder;

    [[nodiscard]] static float shipX(int number) { return 240 + static_cast<float>(number - 2) * kShipPitch; }
    void pick(int number);

protected:
    void build() override;
    void began() override;
    bool key(const std::string& name) override;

private:
    void stopShip(Ship& s);
    void revealNext();
    void count(Ship& s, creator::StrokeText* label, int k);
    void setFocus(int number);
};

qe::Group* show(Context& context, qe::Group& parent, const bonusgames::GModes& gModes, int betLevel, int hitsAmount);

}  // namespace game::pickone
