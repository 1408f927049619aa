/*
 * Plays a two-stage choice whose stage is held in chosenValue: while it is 0 the value grid is
 * active, and once it is positive the multiplier grid is. The lists are shuffled before the
 * squares are made, so a square's number says nothing about its amount. Touches and the confirm
 * key both end in choose, which checks the stage, reveals the grid and either moves the focus on
 * or finishes with the product. Opening needs a bonus table that passes its check; otherwise show
 * returns null.
 */
#include "game/bonusgames/valuexmultiplier/valuexmultiplier.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/display/factory.h"
#include "game/core/context/context.h"
#include "game/core/ui/strings.h"
#include "game/slot_rules/bet_ladder.h"
#include "game/slot_rules/bonus_game_rules.h"

namespace game::valuexmultiplier {
namespace {

const qe::Color kGrayOutline{60, 60, 60, 255};
constexpr float kLabelStart = 26;
constexpr float kLabelLimit = 26;  // the square less 14

int columns(int count) { return std::min(count, 3); }
// Rounds up to whole rows: 3 squares give 1 row, 4 or 5 give 2.
int rows(int count) { return (count + 2) / 3; }

}  // namespace

ValueTimesMultiplierGame::ValueTimesMultiplierGame(Context& c, std::vector<double> v, std::vector<double> m, double b,
                                                   int level, int hits)
    : BonusGame(c, "valuexmultiplier"),
      values(std::move(v)),
      multipliers(std::move(m)),
      bet(b),
      betLevel(level),
      hitsAmount(hits) {}

// Centres the columns on the grid's middle. With 2 values the offsets are half a pitch, so square
// 1 is at 110 - 27.5 = 82.5. A short last row keeps the columns of the full rows and is not
// centred by itself.
float ValueTimesMultiplierGame::squareX(Kind kind, int number, int count) {
    const float centre = kind == Kind::Value ? kValueX : kMultiplierX;
    const int col = (number - 1) % 3;
    return centre + (static_cast<float>(col) - static_cast<float>(columns(count) - 1) / 2) * kPitch;
}

// With 5 squares there are 2 rows, so square 4 in the second row is at 170 + 27.5 = 197.5.
float ValueTimesMultiplierGame::squareY(int number, int count) {
    const int row = (number - 1) / 3;
    return kGridY + (static_cast<float>(row) - static_cast<float>(rows(count) - 1) / 2) * kPitch;
}

void ValueTimesMultiplierGame::build() {
    background(asset("bg.jpg"), 568, 320);
    std::mt19937_64& rng = context.reelRandom();
    // Both shuffles draw from the same generator, so swapping them would change the layouts that a
    // given generator state produces.
    creator::shuffle(values, rng);
    creator::shuffle(multipliers, rng);
    buildGrid(Kind::Value, values, valueSquares, valueGrid);
    buildGrid(Kind::Multiplier, multipliers, multiplierSquares, multiplierGrid);
    // Dimmed until a value is chosen; choose restores full alpha.
    multiplierGrid->alpha = 0.5f;
}

void ValueTimesMultiplierGame::buildGrid(Kind kind, std::vector<double>& list, std::vector<Square>& squares,
                                         qe::Group*& grid) {
    grid = qe::newGroup(*this);
    // The covers come from the machine's package: the fourth symbol for values, the closed
    // bonus square for multipliers; a plain tile when the machine has none.
    std::string coverFile;
    if (const auto& m = context.globals.machine) {
        const std::filesystem::path folder = context.services.temporary / m->slot_path;
        if (kind == Kind::Multiplier) coverFile = (folder / "bonusSquare-closed.png").string();
        else if (m->pics.size() >= 4) coverFile = (folder / ("pics/" + m->pics[3].filename + ".png")).string();
    }
    const int n = static_cast<int>(list.size());
    // Sized once before the loop, so the references taken to its elements stay valid.
    squares.resize(list.size());
    for (int i = 1; i <= n; ++i) {
        Square& s = squares[static_cast<size_t>(i - 1)];
        s.kind = kind;
        s.number = i;
        const double base = list[static_cast<size_t>(i - 1)];
        // Values depend on the bet and the hits, multipliers on the bet level.
        s.amount = kind == Kind::Value ? slot_rules::valueSquare(base, bet, hitsAmount)
                                       : slot_rules::multiplierSquare(base, betLevel);
        const std::string number = bonusgames::amountLabel(s.amount);
        const std::string text = kind == Kind::Value ? number : "x" + number;
        const float size = bonusgames::fitBold(number, kLabelStart, kLabelLimit);
        s.group = qe::newGroup(*grid);
        s.group->x = squareX(kind, i, n);
        s.group->y = squareY(i, n);
        s.gray = bonusgames::newLabel(*s.group, text, 0, 0, size, bonusgames::grayFill(), kGrayOutline);
        s.gold = bonusgames::newLabel(*s.group, text, 0, 0, size, bonusgames::goldFill(), bonusgames::kGoldOutline);
        s.gray->isVisible = s.gold->isVisible = false;
        if (!coverFile.empty() && std::filesystem::exists(coverFile)) {
            s.cover = qe::newImage(*s.group, coverFile, kCover, kCover);
        } else {
            // The rectangle is placed by its corner, so half the size is subtracted to centre it
            // on the group's origin, where the labels are.
            auto* tile = qe::newRect(*s.group, -kCover / 2, -kCover / 2, kCover, kCover, qe::Color{120, 40, 160, 255});
            tile->strokeColor = qe::Color{255, 220, 120, 255};
            tile->strokeWidth = 2;
            s.cover = tile;
        }
        // The listener belongs to the cover and captures the square's number, not its address.
        addReleaseListener(s.cover, [this, kind, i] { choose(kind, i); });
    }
}

std::vector<Square>& ValueTimesMultiplierGame::activeGrid() {
    return chosenValue > 0 ? multiplierSquares : valueSquares;
}

void ValueTimesMultiplierGame::began() {
    BonusGame::began();
    setFocus(1);
}

void ValueTimesMultiplierGame::setFocus(int number) {
    std::vector<Square>& grid = activeGrid();
    const int n = static_cast<int>(grid.size());
    // Clamping to 1..0 would be invalid, so an empty grid gets no focus.
    if (n == 0) return;
    focus = std::clamp(number, 1, n);
    const Square& s = grid[static_cast<size_t>(focus - 1)];
    showFocus(s.group->x, s.group->y, kCover + 8, kCover + 8);
}

bool ValueTimesMultiplierGame::key(const std::string& name) {
    const int n = static_cast<int>(activeGrid().size());
    // Moves stay inside the grid and do not wrap. With 5 squares, right from 3 would leave the row
    // and right from 5 has no square, so both are refused; down from 2 reaches 5, but down from 3
    // does nothing.
    if (name == "left" && (focus - 1) % 3 > 0) setFocus(focus - 1);
    else if (name == "right" && (focus - 1) % 3 < 2 && focus < n) setFocus(focus + 1);
    else if (name == "up" && focus > 3) setFocus(focus - 3);
    else if (name == "down" && focus + 3 <= n) setFocus(focus + 3);
    else if (const int k = bonusgames::numberKey(name); k >= 1 && k <= n) setFocus(k);
    else if (bonusgames::confirmKey(name)) choose(chosenValue > 0 ? Kind::Multiplier : Kind::Value, focus);
    return true;
}

void ValueTimesMultiplierGame::reveal(std::vector<Square>& squares, int number) {
    for (Square& s : squares) {
        (s.number == number ? s.gold : s.gray)->isVisible = true;
        creator::deleteObject(s.cover);
    }
}

void ValueTimesMultiplierGame::choose(Kind kind, int number) {
    // Covers input before the start and after the win has been reported.
    if (!isStarted() || isFinished()) return;
    std::vector<Square>& squares = kind == Kind::Value ? valueSquares : multiplierSquares;
    if (number < 1 || number > static_cast<int>(squares.size())) return;
    const Square& s = squares[static_cast<size_t>(number - 1)];
    if (!s.cover) return;  // its grid is revealed
    if (kind == Kind::Value) {
        playSound("win");
        // Setting this switches activeGrid to the multipliers, so it must come before setFocus,
        // which would otherwise put the focus back on the values.
        chosenValue = s.amount;
        reveal(valueSquares, number);
        multiplierGrid->alpha = 1;
        setFocus(1);
        return;
    }
    if (!(chosenValue > 0)) return;  // a value comes first
    playSound("win");
    chosenMultiplier = s.amount;
    reveal(multiplierSquares, number);
    // A value of 12 with a multiplier of 3 finishes with a win of 36.
    finish(chosenValue * chosenMultiplier);
}

qe::Group* show(Context& context, qe::Group& parent, const bonusgames::GModes& gModes, int betLevel, int hitsAmount) {
    const slot_rules::BonusTable* t = gModes.bonus;
    // The stage test relies on positive values: a chosen value of 0 would never unlock the
    // multipliers. The bonus intro takes the null result as a missing game and ends the bonus with
    // 0.
    if (!t || !slot_rules::bonusTableNeeds("valuexmultiplier", *t).empty()) {
        qe::log::warn("valuexmultiplier: the bonus table lacks positive values or multipliers; the game does not open");
        return nullptr;
    }
    // The constructor takes the lists by value, so the shuffling leaves the bonus table untouched.
    auto* game = parent.emplace<ValueTimesMultiplierGame>(
        context, t->values, t->multipliers, slot_rules::betForLevel(betLevel), betLevel, std::max(3, hitsAmount));
    game->open();
    return game;
}

}  // namespace game::valuexmultiplier
