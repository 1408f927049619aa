/*
 * Runs a prize wheel through the phases Ready, SpeedingUp, FullSpeed, Stopping and Stopped. spin()
 * turns the wheel with a tween whose end sends a bus event; the listener set up in build() then
 * lets animate() turn it at a steady speed until stop() and slowDown() hand it to a second tween.
 * rest() reads the segment under the pointer, so the win follows from the wheel's final angle.
 * target and timeBase, set by spin(), also shape the slowdown, which therefore needs a spin before
 * it. Fireflies run beside all this and end when the bonus window appears.
 */
#include "game/bonusgames/pariswheel/pariswheel.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>

#include "engine/audio/audio.h"
#include "engine/display/factory.h"
#include "game/core/anim/firefly.h"
#include "game/core/audio/sounds.h"
#include "game/core/context/context.h"
#include "game/core/ui/display_ops.h"
#include "game/slot_rules/bet_ladder.h"

namespace game::pariswheel {
namespace {

using slot_rules::SegmentKind;

const qe::Color kWhite{255, 255, 255, 255};
const qe::Color kHighlight{241, 177, 114, 255};
constexpr float kRim = 134;  // where a label's first character stands, from the hub
constexpr float kBackdropY = 84;  // centre of a bust or jackpot backdrop, from the hub
constexpr float kLabelStart = 16;  // points
constexpr float kLabelLimit = 44;  // a value label written on one line must not be wider

int uniform(std::mt19937_64& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

std::string wholeText(double v) { return std::to_string(static_cast<long long>(std::llround(v))); }

}  // namespace

std::string segmentText(const slot_rules::WheelSegment& s, double value) {
    return s.kind == SegmentKind::Bust ? "BUST" : "$" + wholeText(value);
}

WheelGame::WheelGame(Context& c, double b, int hits) : BonusGame(c, "pariswheel"), bet(b), hitsAmount(hits) {}

int WheelGame::segmentUnderPointer() const { return slot_rules::wheelSegmentAt(wheel->rotation); }

void WheelGame::build() {
    const float px = context.screen.px;
    background(asset("bg.jpg"), 480 + 2 * px, 320);
    fireflies = qe::newGroup(*this);

    wheel = qe::newGroup(*this);
    wheel->x = kWheelX;
    wheel->y = kWheelY;
    // The face's segments are centred on the whole multiples of 18 degrees; ours lie 9 further.
    qe::newImage(*wheel, asset("wheel.png"), 314, 314)->rotation = 9;

    std::mt19937_64& rng = context.reelRandom();
    // The layout, the start angle and later the turn and the stop delay come from the same
    // generator in this order, so another draw in between would change the outcome for a given
    // seed.
    const std::vector<slot_rules::WheelSegment> layout = slot_rules::wheelLayout(hitsAmount, rng);
    segments.resize(layout.size());
    for (size_t i = 0; i < layout.size(); ++i) {
        segments[i].rule = layout[i];
        segments[i].value = slot_rules::wheelValue(layout[i], bet);
        buildSegment(segments[i], static_cast<int>(i) + 1);
    }
    wheel->rotation = static_cast<float>(uniform(rng, 0, 360));

    auto* hub = qe::newImage(*this, asset("center.png"), 96, 96);
    hub->x = kWheelX;
    hub->y = kWheelY;
    auto* pointer = qe::newImage(*this, asset("arrow.png"), 15, 18);
    pointer->x = kWheelX;
    pointer->y = 25;

    spinButton = creator::newPushButton(context.services.input, *this, "spin", asset("spin-button.png"),
                                        asset("spin-button-over.png"), kButtonX, kButtonY, 90, 90);
    spinButton->onEvent = [this](creator::PushButton&, creator::ButtonPhase p) {
        if (p == creator::ButtonPhase::Release) spin();
    };
    stopButton = creator::newPushButton(context.services.input, *this, "stop", asset("stop-button.png"),
                                        asset("stop-button-over.png"), kButtonX, kButtonY, 90, 90);
    stopButton->onEvent = [this](creator::PushButton&, creator::ButtonPhase p) {
        if (p == creator::ButtonPhase::Release) stop();
    };
    stopButton->isVisible = false;

    // The handle is asked before any member is touched, so an event that comes after the game is
    // gone does nothing; the phase test drops one that comes at the wrong time.
    qe::Handle<qe::Group> self = groupHandle();
    fullSpeed_ = context.bus.subscribe("wheel_fullspeed_spinning", [this, self](creator::Event&) {
        if (!self.get() || phase != Phase::SpeedingUp) return;
        phase = Phase::FullSpeed;
        freeTurning_ = true;
        creator::deleteObject(blocker_);
        showFocus(kButtonX, kButtonY, 96, 96);
    });

    highlight(segmentUnderPointer());
    fireflyTimer_ = after(
        100, [this] { addFirefly(); }, 0);
}

void WheelGame::began() {
    BonusGame::began();
    showFocus(kButtonX, kButtonY, 96, 96);
}

void WheelGame::buildSegment(Segment& s, int k) {
    s.group = qe::newGroup(*wheel);
    s.group->rotation = static_cast<float>(slot_rules::wheelSegmentAngle(k));
    // Laid out pointing down from the hub; the segment's turn brings it to its place.
    if (s.rule.kind != SegmentKind::Regular) {
        auto* back =
            qe::newImage(*s.group, asset(s.rule.kind == SegmentKind::Bust ? "bust.png" : "jackpot.png"), 41, 128);
        back->y = kBackdropY;
        back->rotation = 180;
    }
    const std::string text = segmentText(s.rule, s.value);
    // BUST keeps the full size; a value is shrunk until it would fit on one line, though its
    // characters are then stacked along the radius.
    const float size =
        s.rule.kind == SegmentKind::Bust ? kLabelStart : bonusgames::fitBold(text, kLabelStart, kLabelLimit, true);
    s.label = qe::newGroup(*s.group);
    // For BUST at size 16 the label's centre lies at 134 - 3 * 16 / 2 = 110, and its characters at
    // 24, 8, -8 and -24 from there, the first nearest the rim.
    s.label->y = kRim - (static_cast<float>(text.size()) - 1) * size / 2;  // the label's centre, for its pulse
    for (size_t i = 0; i < text.size(); ++i) {
        const float lineY = kRim - static_cast<float>(i) * size - s.label->y;
        creator::StrokeText* ch =
            bonusgames::newLabel(*s.label, std::string(1, text[i]), 0, lineY, size, kWhite, bonusgames::kDarkOutline);
        ch->rotation = 180;  // upright when the segment is at the top
        s.characters.push_back(ch);
    }
}

// Only the two segments whose colour changes are painted.
void WheelGame::highlight(int k) {
    if (k == highlighted) return;
    auto paint = [](Segment& s, const qe::Color& c) {
        for (creator::StrokeText* ch : s.characters) ch->setFillColor(c);
    };
    if (highlighted >= 1) paint(segments[static_cast<size_t>(highlighted - 1)], kWhite);
    highlighted = k;
    if (k >= 1) paint(segments[static_cast<size_t>(k - 1)], kHighlight);
}

void WheelGame::animate(double nowMs) {
    Group::animate(nowMs);
    // The first frame has no earlier time to measure from, so it counts as 0 ms. The time is kept
    // in every phase, so free turning starts with one frame's step and not with the whole wait
    // before it.
    const double dt = lastFrameMs_ < 0 ? 0 : nowMs - lastFrameMs_;
    lastFrameMs_ = nowMs;
    if (freeTurning_) wheel->rotation += static_cast<float>(dt * 360 / kFullTurnMs);
    if (phase != Phase::Stopped) highlight(segmentUnderPointer());
}

void WheelGame::pitchTo(float pitch) {
    pitch_ = std::clamp(pitch, 0.f, 1.f);
    // pitch_ is kept even when the sound got no channel, because the timer in slowDown() ends on
    // its value.
    if (tension_ && *tension_ != qe::kNoChannel) context.services.audio.setPitch(*tension_, pitch_);
}

bool WheelGame::key(const std::string& name) {
    if (!bonusgames::confirmKey(name)) return true;
    creator::PushButton* b = phase == Phase::Ready ? spinButton : phase == Phase::FullSpeed ? stopButton : nullptr;
    if (b) {
        b->fire(creator::ButtonPhase::Press);
        b->fire(creator::ButtonPhase::Release);
    }
    return true;
}

void WheelGame::spin() {
    if (phase != Phase::Ready || !isStarted()) return;
    phase = Phase::SpeedingUp;
    hideFocus();
    playSound("button");
    blocker_ = blockTouches();
    sounds::PlayOptions loop;
    loop.loops = -1;
    tension_ = context.sounds.playSound("tension1", std::move(loop));
    pitchTo(0);

    // target is an angle, not the size of the turn: from 90 with a draw of 450 it is 540. timeBase
    // is then 1200 * 540 / 360 = 1800 ms, and speeding up takes 3600 ms.
    target = wheel->rotation + uniform(context.reelRandom(), 360, 720);
    timeBase = 1200 * target / 360;
    qe::TweenParams up;
    up.rotation = static_cast<float>(target);
    up.durationMs = 2 * timeBase;
    up.easing = qe::easing::inQuint;
    tween(wheel, up, [this] { context.bus.dispatchEvent("wheel_fullspeed_spinning"); });
    // Twenty steps of 0.05, each after a twentieth of the speeding-up time, so the pitch goes from
    // 0 to 1 as the wheel reaches full speed; at 3600 ms a step comes every 180 ms.
    pitchTimer_ = after(
        2 * timeBase * 0.05, [this] { pitchTo(pitch_ + 0.05f); }, 20);

    stopButton->isVisible = true;
    spinButton->isVisible = false;
}

void WheelGame::stop() {
    if (phase != Phase::FullSpeed) return;
    phase = Phase::Stopping;
    hideFocus();
    playSound("button");
    blocker_ = blockTouches();  // for good
    // The wheel goes on turning freely for this random time, so the touch alone does not settle
    // where it rests.
    after(uniform(context.reelRandom(), 1770, 2250), [this] { slowDown(); });
}

void WheelGame::slowDown() {
    // Must be off before the tween starts, or animate() would add to the rotation that the tween
    // sets.
    freeTurning_ = false;
    const double slowMs = 4 * timeBase;
    qe::TweenParams down;
    // With target 540 and timeBase 1800 the wheel makes 1080 more degrees, three full turns, in
    // 7200 ms.
    down.rotation = static_cast<float>(wheel->rotation + 2 * target);
    down.durationMs = slowMs;
    down.easing = qe::easing::outQuart;
    tween(wheel, down, [this] { rest(); });
    context.timers.cancel(pitchTimer_);
    pitchTimer_ = after(
        slowMs * 0.05,
        [this] {
            pitchTo(pitch_ - 0.05f);
            // Twenty float steps of 0.05 may end slightly above zero, hence the small margin. The
            // pitch goes back to 1 while tension_ still names the channel; after the reset
            // pitchTo() could not reach it.
            if (pitch_ <= 1e-4f) {
                context.timers.cancel(pitchTimer_);
                pitchTo(1);
                context.sounds.stopSound(tension_);
                tension_.reset();
            }
        },
        0);
    after(slowMs - 100, [this] {
        playSound("hit");
        context.bus.dispatchEvent("stopBgMusic");
    });
}

void WheelGame::rest() {
    const int k = segmentUnderPointer();
    highlight(k);
    phase = Phase::Stopped;
    result = k;
    const Segment& s = segments[static_cast<size_t>(k - 1)];
    labelPulse_ = pulse(s.label, 1.08f, 500);
    const double win = s.value;
    after(1000, [this, win] { finish(win); });
    windowAppeared_ = context.bus.subscribe("bonusWindowAppeared", [this](creator::Event&) {
        windowAppeared_.reset();
        endDecorations();
    });
}

void WheelGame::addFirefly() {
    if (!decorating_) return;
    std::mt19937_64& rng = context.cosmeticRandom();
    const float px = context.screen.px;
    auto* fly = qe::newImage(*fireflies, asset("glow.png"), 40, 40);
    fly->xScale = fly->yScale = static_cast<float>(uniform(rng, 25, 50)) / 100;
    fly->x = static_cast<float>(uniform(rng, -100, static_cast<int>(480 + 2 * px))) - px;
    fly->y = static_cast<float>(uniform(rng, 0, 320));
    fly->alpha = 0;
    qe::Handle<qe::DisplayObject> handle = fly->handle();
    // Glow and drift each run in two legs; the firefly goes only when both second legs are done,
    // whichever ends last.
    auto pending = std::make_shared<int>(2);
    auto done = [handle, pending] {
        if (--*pending == 0)
            if (qe::DisplayObject* o = handle.get()) o->removeSelf();
    };
    animations::FireflyLegs legs = animations::fireflyLegs(rng, fly->x, fly->y);

    auto chain = [this, handle, done](qe::TweenParams first, qe::TweenParams second) {
        flyTweens_.push_back(tween(handle.get(), std::move(first), [this, handle, done, second] {
            if (!decorating_) return;
            flyTweens_.push_back(tween(handle.get(), second, done));
        }));
    };
    chain(std::move(legs.glowIn), std::move(legs.glowOut));
    chain(std::move(legs.driftA), std::move(legs.driftB));
    // Keep only the motions still running.
    std::erase_if(flyTweens_, [](const transitions::TransitionRef& t) { return !t || t->_transitionHasCompleted; });
}

void WheelGame::endDecorations() {
    // Cleared first, so that a firefly leg ending from here on starts no second one. Flies still
    // in the air stop where they are and fade with their group.
    decorating_ = false;
    stopPulse(labelPulse_);
    context.timers.cancel(fireflyTimer_);
    for (const auto& t : flyTweens_) context.transitions.cancel(t);
    flyTweens_.clear();
    qe::TweenParams fade;
    fade.alpha = 0;
    fade.durationMs = 1000;
    tween(fireflies, fade);
}

// Opens without a bonus table: the table argument is ignored, and the layout depends on hitsAmount
// and chance alone.
qe::Group* show(Context& context, qe::Group& parent, const bonusgames::GModes&, int betLevel, int hitsAmount) {
    auto* game = parent.emplace<WheelGame>(context, slot_rules::betForLevel(betLevel), std::max(3, hitsAmount));
    game->open();
    return game;
}

}  // namespace game::pariswheel
