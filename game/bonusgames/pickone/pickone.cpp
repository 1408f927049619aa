/*
 * Runs a three-way prize pick as a chain of timed callbacks. The three amounts are fixed in build,
 * before the player acts, so the pick only decides which one is paid. Touches and the confirm key
 * both go through pick, which records the choice, halts the ships one after another and then
 * starts the reveal. From there revealNext and count call each other through timers until the
 * numbersShowing flags are set on all ships, and the game finishes with the chosen amount.
 */
#include "game/bonusgames/pickone/pickone.h"

#include <algorithm>
#include <cmath>

#include "engine/display/factory.h"
#include "game/core/context/context.h"
#include "game/slot_rules/bet_ladder.h"
#include "game/slot_rules/bonus_game_rules.h"

namespace game::pickone {
namespace {

constexpr std::array<float, 3> kShipW = {232, 226, 228};
constexpr std::array<float, 3> kShipH = {235, 235, 237};
constexpr int kCounts = 23;
const qe::Color kGrayOutline{60, 60, 60, 255};

}  // namespace

PickOneGame::PickOneGame(Context& c, double b, int hits) : BonusGame(c, "pickone"), bet(b), hitsAmount(hits) {}

void PickOneGame::build() {
    background(asset("bg.jpg"), 568, 320);
    const std::array<int, 3> draws = slot_rules::pickOneDraws(context.reelRandom());
    for (int i = 1; i <= 3; ++i) {
        Ship& s = ships[static_cast<size_t>(i - 1)];
        s.number = i;
        s.amount = slot_rules::pickOneAmount(i, draws[static_cast<size_t>(i - 1)], bet, hitsAmount);
        const float w = kShipW[static_cast<size_t>(i - 1)], h = kShipH[static_cast<size_t>(i - 1)];
        const std::string base = asset("ship" + std::to_string(i));
        s.ship_unselected = qe::newImage(*this, base + "-unselected.png", w, h);
        s.ship_selected = qe::newImage(*this, base + "-selected.png", w, h);
        for (qe::Image* im : {s.ship_unselected, s.ship_selected}) {
            im->x = shipX(i);
            im->y = kShipY;
        }
        s.ship_selected->isVisible = false;
        s.ship_unselected->xScale = s.ship_unselected->yScale = 1.0125f;
        const std::string text = bonusgames::amountLabel(s.amount);
        const float size = bonusgames::fitBold(text, 50, w - 70);
        // The gray and the gold label share place, text and size, and both start hidden;
        // revealNext later shows one of them, depending on whether the ship was chosen.
        s.gray = bonusgames::newLabel(*this, text, shipX(i), kShipY, size, bonusgames::grayFill(), kGrayOutline);
        s.color =
            bonusgames::newLabel(*this, text, shipX(i), kShipY, size, bonusgames::goldFill(), bonusgames::kGoldOutline);
        s.gray->isVisible = s.color->isVisible = false;
        // The touch areas are 140 wide on ships 160 apart, so 20 points stay free between
        // neighbours and no touch falls on two ships.
        s.choose_rect = qe::newRect(*this, shipX(i) - 70, kShipY - 100, 140, 200, qe::Color{0, 0, 0, 0});
        addReleaseListener(s.choose_rect, [this, i] { pick(i); });
        s.breathing = pulse(s.ship_unselected, 1.03f, 1500);
    }
}

void PickOneGame::began() {
    BonusGame::began();
    setFocus(focus);
}

void PickOneGame::setFocus(int number) {
    focus = std::clamp(number, 1, 3);
    showFocus(shipX(focus), kShipY, 146, 206);
}

bool PickOneGame::key(const std::string& name) {
    // After the pick, keys are still consumed but change nothing.
    if (chosen) return true;
    if (name == "left") setFocus(focus - 1);
    else if (name == "right") setFocus(focus + 1);
    else if (const int n = bonusgames::numberKey(name); n >= 1 && n <= 3) setFocus(n);
    else if (bonusgames::confirmKey(name)) pick(focus);
    return true;
}

void PickOneGame::pick(int number) {
    if (chosen || !isStarted() || number < 1 || number > 3) return;
    // Must be set before stopShip runs, which compares against it to swap in the selected picture.
    chosen = number;
    hideFocus();
    context.bus.dispatchEvent("stopBgMusic");
    playSound("button");
    blockTouches();  // for good
    stopShip(ships[static_cast<size_t>(number - 1)]);
    // Then the highest-numbered ship still floating, then the last one.
    auto stopNext = [this] {
        // After a pick of 2 this stops ship 3 at 500 ms and ship 1 at 1000 ms; after a pick of 3
        // it stops 2, then 1. The first reveal follows at 1400 ms.
        for (int i = 3; i >= 1; --i) {
            Ship& s = ships[static_cast<size_t>(i - 1)];
            if (!s.hasBeenStopped) {
                stopShip(s);
                return;
            }
        }
    };
    after(500, stopNext);
    after(1000, [this, stopNext] {
        stopNext();
        after(400, [this] { revealNext(); });
    });
}

void PickOneGame::stopShip(Ship& s) {
    playSound("hit");
    // The pulse ends first, because it may leave the scale anywhere in its swing and would
    // overwrite the reset below.
    stopPulse(s.breathing);
    s.ship_unselected->xScale = s.ship_unselected->yScale = 1;
    s.hasBeenStopped = true;
    if (s.number == chosen) {
        s.ship_unselected->isVisible = false;
        s.ship_selected->isVisible = true;
    }
}

void PickOneGame::revealNext() {
    Ship* next = nullptr;
    for (Ship& s : ships)
        if (s.number != chosen && !s.numbersShowing) {
            next = &s;
            break;
        }
    // Reached once both other ships show their numbers; when the chosen one shows too, next stays
    // null and the game ends.
    if (!next && !ships[static_cast<size_t>(chosen - 1)].numbersShowing) next = &ships[static_cast<size_t>(chosen - 1)];
    if (!next) {
        finish(ships[static_cast<size_t>(chosen - 1)].amount);
        return;
    }
    next->numbersShowing = true;
    revealOrder.push_back(next->number);
    creator::StrokeText* label = next->number == chosen ? next->color : next->gray;
    label->isVisible = true;
    count(*next, label, 1);
}

// Count k of 23 shows k steps of a 23rd; the pause after count k is 11 k ms; the last shows the
// exact prize.
void PickOneGame::count(Ship& s, creator::StrokeText* label, int k) {
    if (k < kCounts) {
        // For an amount of 100 the step is 4, so the label climbs 4, 8 .. 88 and then jumps to
        // 100. Amounts below 23 have a step of 0 until the last count.
        const double step = std::floor(s.amount / kCounts);
        label->setText(bonusgames::amountLabel(k * step));
        playUnlessPlaying("tick");
        Ship* ship = &s;
        after(11.0 * k, [this, ship, label, k] { count(*ship, label, k + 1); });
        return;
    }
    label->setText(bonusgames::amountLabel(s.amount));
    playSound("ting");
    after(400, [this] { revealNext(); });
}

qe::Group* show(Context& context, qe::Group& parent, const bonusgames::GModes&, int betLevel, int hitsAmount) {
    auto* game = parent.emplace<PickOneGame>(context, slot_rules::betForLevel(betLevel), std::max(3, hitsAmount));
    game->open();
    return game;
}

}  // namespace game::pickone
