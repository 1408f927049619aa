#pragma once
// `valuexmultiplier`: two grids of covered squares, values on the left and multipliers on the
// right. The player uncovers one value, then one multiplier; uncovering a square reveals its
// whole grid; the win is value x multiplier.
#include <vector>

#include "game/bonusgames/bonus_games.h"
#include "game/bonusgames/common/bonus_game.h"

namespace game::valuexmultiplier {

enum class Kind { Value, Multiplier };

struct Square {
    Kind kind = Kind::Value;
    int number = 0;  // 1-based in its grid
    double amount = 0;
    qe::Group* group = nullptr;
    creator::StrokeText* gray = nullptr;
    creator::StrokeText* gold = nullptr;
    qe::DisplayObject* cover = nullptr;  // removed when its grid is revealed
};

class ValueTimesMultiplierGame : public bonusgames::BonusGame {
public:
    static constexpr float kPitch = 55, kValueX = 110, kMultiplierX = 370, kGridY = 170, kCover = 40;

    ValueTimesMultiplierGame(Context& context, std::vector<double> values, std::vector<double> multipliers, double bet,
                             int betLevel, int hitsAmount);

    std::vector<double> values, multipliers;  // shuffled when the game is built
    double bet;
    int betLevel;
    int hitsAmount;
    std::vector<Square> valueSquares, multiplierSquares;
    qe::Group* valueGrid = nullptr;
    qe::Group* multiplierGrid = nullptr;
    double chosenValue = 0;
    double chosenMultiplier = 0;
    int focus = 1;  // in the grid that takes the next choice

    // A touch (or key) on square `number` of a grid.
    void choose(Kind kind, int number);
    [[nodiscard]] static float squareX(Kind kind, int number, int count);
    [[nodiscard]] static float squareY(int number, int count);

protected:
    void build() override;
    void began() override;
    bool key(const std::string& name) override;

private:
    void buildGrid(Kind kind, std::vector<double>& list, std::vector<Square>& squares, qe::Group*& grid);
    void reveal(std::vector<Square>& squares, int number);
    void setFocus(int number);
    [[nodiscard]] std::vector<Square>& activeGrid();
};

qe::Group* show(Context& context, qe::Group& parent, const bonusgames::GModes& gModes, int betLevel, int hitsAmount);

}  // namespace game::valuexmultiplier
