/*
 * Keeps a number on screen and moves it to a new target in steps. An animated update fixes a step
 * size and starts a repeating timer, whose ticks add that step until the remainder is no larger
 * than one step; the last tick adds the remainder and stops the timer. The pending target is kept
 * meanwhile, so finish can jump to it, and update calls finish first so that two counts never
 * overlap.
 */
#include "game/slot/controls/counter.h"

#include <cmath>

#include "engine/display/factory.h"
#include "game/core/context/context.h"
#include "game/core/ui/strings.h"
#include "game/core/ui/stroke_text.h"

namespace game::slot::controls {

std::string amountFont() { return creator::fontPath("DejaVuSans-Bold"); }

Counter::Counter(Context& context, qe::Group& parent, float x, float y, double value, int digitsUpdateSpeed,
                 Sound sound)
    : origX(x), origY(y), value_(value), speed_(digitsUpdateSpeed > 0 ? digitsUpdateSpeed : 1), sound_(sound), context_(context) {
    qe::Text* t = qe::newText(parent, creator::indentString(value), x, y, amountFont(), 12);
    text_ = t->handle().as<qe::Text>();
}

bool Counter::counting() const { return context_.timers.isRecorded(updateTimer_); }

// The timer's callback holds this object's address, so it must not fire after destruction.
Counter::~Counter() { context_.timers.cancel(updateTimer_); }

void Counter::show(double v) {
    value_ = v;
    // The handle gives null once the text is gone; the value is still kept.
    if (qe::Text* t = text_.get()) t->setText(creator::indentString(v));
}

void Counter::finish() {
    if (!context_.timers.isRecorded(updateTimer_)) {
        updateTimer_ = {};
        return;
    }
    context_.timers.cancel(updateTimer_);
    updateTimer_ = {};
    if (cachedUpdate_) show(*cachedUpdate_);
    cachedUpdate_.reset();
}

void Counter::update(double target, bool animate, bool sound) {
    finish();
    cachedUpdate_ = target;
    const double remaining = target - value_;
    if (!animate || remaining == 0) {
        // Nothing to count (a zero difference would make a step of 0 / 0).
        cachedUpdate_.reset();
        show(target);
        return;
    }
    remaining_ = remaining;
    // Floor rounds down in both directions. At speed 20, a rise of 50 steps by 2 and takes 25
    // ticks, while a fall of 50 steps by -3 and takes 17, the last one adding -2.
    step_ = std::floor(remaining / speed_);
    // Happens for a rise smaller than the speed: 5 at speed 20 gives 0, which would never arrive,
    // so it counts by 1 in 5 ticks.
    if (step_ == 0) step_ = 1;
    playSound_ = sound_ == Sound::Always || (sound_ == Sound::IfAsked && sound);
    updateTimer_ = context_.timers.performWithDelay(1, [this](const qe::TimerEvent&) { tick(); }, 0);
}

void Counter::tick() {
    // Only upward counts sound, and the sound is not started again while it is still playing.
    if (step_ > 0 && playSound_) {
        auto it = context_.sounds.sounds().find("coins_increase");
        if (it == context_.sounds.sounds().end() || !it->second.isPlaying) context_.sounds.playSound("coins_increase");
    }
    if (std::abs(remaining_) > std::abs(step_)) {
        remaining_ -= step_;
        show(value_ + step_);
        return;
    }
    const double last = remaining_;
    context_.timers.cancel(updateTimer_);
    updateTimer_ = {};
    cachedUpdate_.reset();
    show(value_ + last);
}

}  // namespace game::slot::controls
