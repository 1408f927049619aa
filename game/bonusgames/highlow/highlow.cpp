/*
 * Plays a ladder of prizes climbed by guessing whether the next digit is lower or higher. One
 * round is a chain of callbacks: a guess shrinks the shown digit into the small label between the
 * buttons, a timed roll draws the next one, and the comparison then ends the game or moves up a
 * step and asks again. waiting_ gates the chain: guesses and focus keys count only while it is
 * true, and after a climb it is set again only when the animation is over.
 */
#include "game/bonusgames/highlow/highlow.h"

#include <algorithm>
#include <utility>

#include "engine/core/log.h"
#include "engine/display/factory.h"
#include "game/core/context/context.h"
#include "game/core/ui/display_ops.h"
#include "game/slot_rules/bet_ladder.h"

namespace game::highlow {
namespace {

using slot_rules::Guess;

const qe::Color kWhite{255, 255, 255, 255};
const qe::Color kRed{255, 60, 50, 255};
constexpr float kPreviousScale = 0.4f;

}  // namespace

HighLowGame::HighLowGame(Context& c, std::vector<double> v, double b, int hits)
    : BonusGame(c, "highlow"), values(std::move(v)), bet(b), hitsAmount(hits), drumRoll_(c.sounds) {}

double HighLowGame::prize(int s) const { return slot_rules::highLowPrize(values, s, bet, hitsAmount); }

void HighLowGame::build() {
    background(asset("bg.jpg"), 568, 320);

    number = bonusgames::newLabel(*this, "", kNumberX, kNumberY, 65, kWhite, bonusgames::kDarkOutline);
    lower = creator::newPushButton(context.services.input, *this, "lower", asset("lowerbutton.png"),
                                   asset("lowerbutton-over.png"), kLowerX, kButtonY, 98, 98);
    higher = creator::newPushButton(context.services.input, *this, "higher", asset("higherbutton.png"),
                                    asset("higherbutton-over.png"), kHigherX, kButtonY, 98, 98);
    for (creator::PushButton* b : {lower, higher}) {
        const Guess g = b == lower ? Guess::Lower : Guess::Higher;
        b->onEvent = [this, g](creator::PushButton&, creator::ButtonPhase phase) {
            if (phase == creator::ButtonPhase::Release) guess(g);
        };
    }
    previousLabel =
        bonusgames::newLabel(*this, "", (kLowerX + kHigherX) / 2, kButtonY, 65, kWhite, bonusgames::kDarkOutline);
    previousLabel->xScale = previousLabel->yScale = kPreviousScale;

    const std::string font = bonusgames::boldFont();
    // Entry s - 1 holds step s, and the top step has its own larger label above. Step 1 is red
    // because it is held from the start: a wrong first guess still pays prize(1).
    for (int s = 1; s < steps(); ++s)
        stepLabels.push_back(qe::newText(*this, bonusgames::amountLabel(prize(s)), kColumnX, stepY(s), font, 10,
                                         s == 1 ? kRed : kWhite));
    const std::string top = bonusgames::amountLabel(prize(steps()));
    const float topSize = bonusgames::fitBold(top, 28, 84, true);
    const float topY = stepY(steps()) - 22;
    topLabel = bonusgames::newLabel(*this, top, kColumnX, topY, topSize, kWhite, bonusgames::kDarkOutline);
    // The gold copy lies exactly over the white label and stays hidden until reachTop() fades it
    // in; the stars are its children, so they fade and pulse with it.
    topGold =
        bonusgames::newLabel(*this, top, kColumnX, topY, topSize, bonusgames::goldFill(), bonusgames::kGoldOutline);
    stars = qe::newImage(*topGold, asset("stars-colored.png"), 136, 24);
    stars->y = -topSize * 0.55f;
    topGold->alpha = 0;
    topGold->isVisible = false;

    arrow = qe::newImage(*this, asset("arrow.png"), 17, 18);
    arrow->x = kArrowX;
    arrow->y = stepY(1);
}

void HighLowGame::began() {
    // The cover stays through the first roll.
    roll([this] {
        creator::deleteObject(cover);
        awaitGuess();
    });
}

void HighLowGame::roll(std::function<void()> done) {
    rollDraw(1, std::make_shared<std::function<void()>>(std::move(done)));
}

// Draw k comes 5 k (k - 1) ms after the roll's start: the pause before it is 10 (k - 1) ms.
void HighLowGame::rollDraw(int k, std::shared_ptr<std::function<void()>> done) {
    current = slot_rules::highLowDraw(current, previous, context.reelRandom());
    number->setText(std::to_string(current));
    if (k < slot_rules::kHighLowDraws) {
        playUnlessPlaying("tick");
        // The pauses grow by 10 ms a draw: 10 ms after the first, 20 after the second, 30 after
        // the third, so the roll slows down before it settles.
        after(10.0 * k, [this, k, done] { rollDraw(k + 1, done); });
        return;
    }
    playSound("ting");
    context.bus.dispatchEvent("numberUpdated");
    (*done)();
}

void HighLowGame::awaitGuess() {
    waiting_ = true;
    setFocus(slot_rules::bestGuess(current));
    drumRoll_.start();
}

void HighLowGame::setFocus(Guess g) {
    focus = g;
    const creator::PushButton* b = g == Guess::Lower ? lower : higher;
    showFocus(b->x, b->y, 104, 104);
}

bool HighLowGame::key(const std::string& name) {
    if (!waiting_) return true;
    if (name == "left" || name == "down" || bonusgames::numberKey(name) == 1) setFocus(Guess::Lower);
    else if (name == "right" || name == "up" || bonusgames::numberKey(name) == 2) setFocus(Guess::Higher);
    else if (bonusgames::confirmKey(name)) {
        creator::PushButton* b = focus == Guess::Lower ? lower : higher;
        b->fire(creator::ButtonPhase::Press);
        b->fire(creator::ButtonPhase::Release);
    }
    return true;
}

void HighLowGame::guess(Guess g) {
    if (!waiting_ || isFinished()) return;
    // Cleared before anything else, so a second release during the slide or the roll is turned
    // away above.
    waiting_ = false;
    hideFocus();
    blocker_ = blockTouches();
    drumRoll_.stop();
    // A guess made within 300 ms of the climb's end finds the drum roll not yet started, so its
    // timer must go too.
    context.timers.cancel(drumTimer_);
    playSound("hit");

    qe::TweenParams fade;
    fade.alpha = 0;
    fade.durationMs = 1000;
    fade.easing = qe::easing::inOutQuad;
    tween(previousLabel, fade);
    qe::TweenParams down;
    down.x = previousLabel->x;
    down.y = previousLabel->y;
    down.xScale = down.yScale = kPreviousScale;
    down.durationMs = 1000;
    down.easing = qe::easing::inOutQuad;
    // Both motions take the same time; the one that ends last moves on.
    tween(number, down, [this, g] {
        // The shrunken digit now covers the small label's place, so the label takes over its text
        // and the big number returns to its own spot in the same step. previous is saved here,
        // before roll() overwrites current.
        previous = current;
        previousLabel->setText(std::to_string(previous));
        previousLabel->alpha = 1;
        number->x = kNumberX;
        number->y = kNumberY;
        number->xScale = number->yScale = 1;
        roll([this, g] { afterRoll(g); });
    });
}

void HighLowGame::afterRoll(Guess g) {
    // Both comparisons are strict: from 5, a 7 makes Higher right, and an equal digit would make
    // either guess wrong. A wrong guess does not lower step, so it pays the step already held.
    const bool right = g == Guess::Lower ? current < previous : current > previous;
    if (!right) {
        playSound("lose");
        after(300, [this] { finish(prize(step)); });
        return;
    }
    playSound("win");
    ++step;
    if (step >= steps()) {
        step = steps();
        reachTop();
    } else {
        climb();
    }
}

void HighLowGame::climb() {
    qe::TweenParams up;
    up.y = stepY(step);
    up.durationMs = 800;
    up.easing = qe::easing::inOutQuad;
    tween(arrow, up, [this] {
        after(50, [this] {
            // step has already been raised, so going from 2 to 3 whitens entry 1 and reddens entry
            // 2. Both exist, since climb() runs only below the top step.
            stepLabels[static_cast<size_t>(step - 2)]->setFill(kWhite);
            qe::Text* now = stepLabels[static_cast<size_t>(step - 1)];
            now->setFill(kRed);
            now->xScale = now->yScale = 2;
            qe::TweenParams shrink;
            shrink.xScale = shrink.yScale = 1;
            shrink.durationMs = 600;
            shrink.easing = qe::easing::outBounce;
            tween(now, shrink, [this] {
                creator::deleteObject(blocker_);
                waiting_ = true;
                setFocus(slot_rules::bestGuess(current));
                drumTimer_ = after(300, [this] {
                    if (waiting_) drumRoll_.start();
                });
            });
        });
    });
}

void HighLowGame::reachTop() {
    // The last small label belongs to the step just left; show() asks for at least two values, so
    // there is one.
    stepLabels.back()->setFill(kWhite);
    qe::TweenParams out;
    out.alpha = 0;
    out.durationMs = 700;
    tween(arrow, out, [this] {
        topGold->isVisible = true;
        qe::TweenParams in;
        in.alpha = 1;
        in.durationMs = 500;
        tween(topGold, in, [this] {
            topLabel->isVisible = false;
            goldPulse_ = pulse(topGold, 1.2f, 500);
        });
        // Counted from the end of the arrow's fade, as is the 500 ms fade-in, so the gold label
        // pulses for about 2.5 s before the game ends.
        after(3000, [this] {
            stopPulse(goldPulse_);
            finish(prize(steps()));
        });
    });
}

qe::Group* show(Context& context, qe::Group& parent, const bonusgames::GModes& gModes, int betLevel, int hitsAmount) {
    if (!gModes.bonus || gModes.bonus->values.size() < 2) {
        qe::log::warn("highlow: the bonus table has fewer than 2 values; the game does not open");
        return nullptr;
    }
    // Fewer than three hits count as three: 1 and 2 both give 3, while 4 stays 4.
    auto* game = parent.emplace<HighLowGame>(context, gModes.bonus->values, slot_rules::betForLevel(betLevel),
                                             std::max(3, hitsAmount));
    game->open();
    return game;
}

}  // namespace game::highlow
