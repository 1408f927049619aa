#pragma once
// The coin box's count-up: from the shown total to a target in steps of a whole eightieth of
// the difference (at least 1 in size), one step a tick, ending on the target.
#include <cmath>

namespace game::lobby {

class CoinCount {
public:
    CoinCount() = default;
    CoinCount(double shown, double target) : shown_(shown), target_(target) {
        const double d = target - shown;
        step_ = std::floor(d / 80);
        if (step_ == 0) step_ = d > 0 ? 1 : d < 0 ? -1 : 0;
        done_ = d == 0;
        if (done_) shown_ = target_;
    }
    // One tick: a step, or the target when it is no more than a step away. Returns the shown total.
    double tick() {
        if (done_) return shown_;
        if (std::fabs(target_ - shown_) > std::fabs(step_)) {
            shown_ += step_;
        } else {
            shown_ = target_;
            done_ = true;
        }
        return shown_;
    }
    [[nodiscard]] bool done() const { return done_; }
    [[nodiscard]] double shown() const { return shown_; }
    [[nodiscard]] double target() const { return target_; }
    [[nodiscard]] double step() const { return step_; }

private:
    double shown_ = 0, target_ = 0, step_ = 0;
    bool done_ = true;
};

}  // namespace game::lobby
