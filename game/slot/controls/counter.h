#pragma once
// An amount shown in a box (coins, win): bold 12-point text with a dot after every three digits,
// which counts to a new value in `digitsUpdateSpeed` steps, one step per firing of a repeating
// 1 ms tracked timer.
#include <optional>
#include <string>

#include "engine/display/group.h"
#include "engine/display/text.h"
#include "game/core/anim/timers.h"

namespace game {
class Context;
}

namespace game::slot::controls {

class Counter {
public:
    enum class Sound { Never, Always, IfAsked };

    // The text is made in `parent`, centred at (x, y).
    Counter(Context& context, qe::Group& parent, float x, float y, double value, int digitsUpdateSpeed, Sound sound);
    ~Counter();
    Counter(const Counter&) = delete;
    Counter& operator=(const Counter&) = delete;

    // `update`(target, animate, sound): counts to the target (animate) or shows it at once. A
    // count still running is finished first. `sound` matters only for Sound::IfAsked.
    void update(double target, bool animate, bool sound = false);
    // Shows the target of a running count at once and stops it.
    void finish();

    [[nodiscard]] double value() const { return value_; }
    [[nodiscard]] std::optional<double> cachedUpdate() const { return cachedUpdate_; }
    [[nodiscard]] bool counting() const;
    [[nodiscard]] qe::Text* text() const { return text_.get(); }
    float origX = 0, origY = 0;

private:
    void show(double value);
    void tick();
    qe::Handle<qe::Text> text_;
    double value_ = 0;
    std::optional<double> cachedUpdate_;
    timers::TimerHandle updateTimer_;
    double remaining_ = 0;
    double step_ = 0;
    bool playSound_ = false;
    int speed_ = 1;
    Sound sound_;
    Context& context_;
};

// The bold face of the amounts.
[[nodiscard]] std::string amountFont();

}  // namespace game::slot::controls
