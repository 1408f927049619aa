/*
 * Hides prizes and busts under a grid of balls and adds up the prizes opened until the first bust.
 * build() takes the layout and makes a button and a hidden label for each entry; touches and the
 * confirm key both go through touched() to openBall(), which alone changes sum and busted. Balls
 * are numbered from 1, so ball n sits at balls[n - 1], and hasTouched makes sure that each is
 * counted once. A bust freezes the field, reveals the rest and finishes with the sum three seconds
 * later.
 */
#include "game/bonusgames/lasvegas/lasvegas.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/display/factory.h"
#include "game/core/context/context.h"
#include "game/slot_rules/bet_ladder.h"
#include "game/slot_rules/bonus_game_rules.h"

namespace game::lasvegas {
namespace {

const qe::Color kSilverOutline{50, 50, 60, 255};
constexpr float kBallW = 57, kBallH = 56;
constexpr float kLabelStart = 26, kLabelLimit = 31, kLabelRise = 10;

}  // namespace

BallGame::BallGame(Context& c, std::vector<double> v, int lo, int hi, double b, int hits)
    : BonusGame(c, "lasvegas"), values(std::move(v)), bustMin(lo), bustMax(hi), bet(b), hitsAmount(hits) {}

// Centres the widest row on x = 240. With 20 balls there are 8 columns, so ball 1 lies at 240 -
// 3.5 * 50 = 65 and ball 8 at 415; a short last row starts at the left edge too, with ball 17 at
// 65.
float BallGame::ballX(int number) const {
    const int n = static_cast<int>(balls.size());
    const int cols = std::min(n, kPerRow);
    return 240 + (static_cast<float>((number - 1) % kPerRow) - static_cast<float>(cols - 1) / 2) * kPitchX;
}

// The division rounds up, so 20 balls make 3 rows, 61 apart around y = 213: 152, 213 and 274.
float BallGame::ballY(int number) const {
    const int rows = (static_cast<int>(balls.size()) + kPerRow - 1) / kPerRow;
    return kFieldY + (static_cast<float>((number - 1) / kPerRow) - static_cast<float>(rows - 1) / 2) * kPitchY;
}

void BallGame::build() {
    const float px = context.screen.px;
    background(asset("bg.jpg"), 480 + 2 * px, 320);
    const std::vector<double> layout = slot_rules::ballLayout(values, bustMin, bustMax, context.reelRandom());
    // Sized in full before any ball is placed, because ballX() and ballY() work out the grid from
    // balls.size().
    balls.resize(layout.size());
    for (size_t i = 0; i < layout.size(); ++i) {
        Ball& b = balls[i];
        b.number = static_cast<int>(i) + 1;
        // A negative entry in the layout marks a bust and never reaches ballPrize().
        b.bust = layout[i] < 0;
        b.prize = b.bust ? 0 : slot_rules::ballPrize(layout[i], bet, hitsAmount);
    }
    qe::Group* field = qe::newGroup(*this);
    // Added after the balls' group, so that the labels are drawn over every ball.
    qe::Group* labels = qe::newGroup(*this);
    for (Ball& b : balls) {
        b.button = creator::newPushButton(context.services.input, *field, std::to_string(b.number), asset("ball.png"),
                                          asset("ball.png"), ballX(b.number), ballY(b.number), kBallW, kBallH);
        const int number = b.number;
        b.button->onEvent = [this, number](creator::PushButton&, creator::ButtonPhase phase) {
            touched(balls[static_cast<size_t>(number - 1)], phase);
        };
        const std::string text = b.bust ? "X" : bonusgames::amountLabel(b.prize);
        const float size = bonusgames::fitBold(text, kLabelStart, kLabelLimit);
        b.label = b.bust ? bonusgames::newLabel(*labels, text, b.button->x, b.button->y - kLabelRise, size,
                                                bonusgames::grayFill(), kSilverOutline)
                         : bonusgames::newLabel(*labels, text, b.button->x, b.button->y - kLabelRise, size,
                                                bonusgames::goldFill(), bonusgames::kGoldOutline);
        b.label->isVisible = false;
    }
}

void BallGame::began() {
    BonusGame::began();
    setFocus(1);
}

void BallGame::touched(Ball& b, creator::ButtonPhase phase) {
    if (b.hasTouched || busted) return;
    switch (phase) {
        case creator::ButtonPhase::Press:
            b.button->xScale = b.button->yScale = 1.1f;
            break;
        case creator::ButtonPhase::Moved:
            b.button->xScale = b.button->yScale = b.button->isPressed() ? 1.1f : 1;
            break;
        case creator::ButtonPhase::Cancelled:
            b.button->xScale = b.button->yScale = 1;
            break;
        case creator::ButtonPhase::Release:
            openBall(b.number);
            break;
    }
}

void BallGame::openBall(int number) {
    if (busted || !isStarted() || number < 1 || number > static_cast<int>(balls.size())) return;
    Ball& b = balls[static_cast<size_t>(number - 1)];
    if (b.hasTouched) return;
    b.button->xScale = b.button->yScale = 1;
    b.label->isVisible = true;
    b.button->alpha = 0.5f;
    b.hasTouched = true;
    if (!b.bust) {
        playSound("win");
        sum += b.prize;
        // The focus moves on by itself; when every ball is open it stays where it is.
        if (const int next = nextClosed(number)) setFocus(next);
        return;
    }
    busted = true;
    hideFocus();
    playSound("lose");
    blockTouches();  // for good
    for (Ball& other : balls) {
        if (other.hasTouched) continue;
        other.button->alpha = 0.5f;
        other.label->isVisible = true;
        other.label->alpha = 0.4f;
    }
    const double win = sum;
    after(3000, [this, win] { finish(win); });
}

int BallGame::nextClosed(int number) const {
    const int n = static_cast<int>(balls.size());
    // Starts at the ball after number and tries number itself last: from 19 of 20 the order is 20,
    // 1, 2 and so on.
    for (int k = 1; k <= n; ++k) {
        const int candidate = (number - 1 + k) % n + 1;
        if (!balls[static_cast<size_t>(candidate - 1)].hasTouched) return candidate;
    }
    return 0;
}

void BallGame::setFocus(int number) {
    focus = number;
    showFocus(ballX(number), ballY(number), kBallW + 4, kBallH + 4);
}

// Moves to the nearest ball not yet opened in that direction, along the row or the column.
void BallGame::moveFocus(int dx, int dy) {
    const int n = static_cast<int>(balls.size());
    int col = (focus - 1) % kPerRow, row = (focus - 1) / kPerRow;
    for (;;) {
        col += dx;
        row += dy;
        const int number = row * kPerRow + col + 1;
        // The focus stays put when the walk leaves the grid or reaches the empty end of a short
        // last row. The test also keeps number within 1..n for the lookup below. From ball 12, up
        // tries ball 4 and then stops.
        if (col < 0 || col >= kPerRow || row < 0 || number > n) return;
        if (!balls[static_cast<size_t>(number - 1)].hasTouched) {
            setFocus(number);
            return;
        }
    }
}

bool BallGame::key(const std::string& name) {
    if (busted) return true;
    if (name == "left") moveFocus(-1, 0);
    else if (name == "right") moveFocus(1, 0);
    else if (name == "up") moveFocus(0, -1);
    else if (name == "down") moveFocus(0, 1);
    else if (const int k = bonusgames::numberKey(name); k >= 1 && k <= static_cast<int>(balls.size())) {
        // A digit only moves the focus; opening takes a confirm key.
        if (!balls[static_cast<size_t>(k - 1)].hasTouched) setFocus(k);
    } else if (bonusgames::confirmKey(name)) {
        // The focus may rest on an opened ball; touched() then ignores both events.
        Ball& b = balls[static_cast<size_t>(focus - 1)];
        b.button->fire(creator::ButtonPhase::Press);
        b.button->fire(creator::ButtonPhase::Release);
    }
    return true;
}

qe::Group* show(Context& context, qe::Group& parent, const bonusgames::GModes& gModes, int betLevel, int hitsAmount) {
    const slot_rules::BonusTable* t = gModes.bonus;
    // The null test must come first because the second one dereferences t; bustAmount is
    // dereferenced below only for a table that passed both.
    if (!t || !slot_rules::bonusTableNeeds("lasvegas", *t).empty()) {
        qe::log::warn("lasvegas: the bonus table's values or bustAmount cannot make a field; the game does not open");
        return nullptr;
    }
    auto* game = parent.emplace<BallGame>(context, t->values, t->bustAmount->first, t->bustAmount->second,
                                          slot_rules::betForLevel(betLevel), std::max(3, hitsAmount));
    game->open();
    return game;
}

}  // namespace game::lasvegas
