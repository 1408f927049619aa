/*
 * Builds a green bar over a level frame and scales it sideways to the progress between two ruby
 * thresholds. The update reads those thresholds from globals.nextLevel, so they must be set for
 * the current level first. FillBar tracks one tween at a time and cancels it before the scale is
 * set anew.
 */
#include "game/core/levels/fill_bar.h"

#include <algorithm>

#include "engine/display/factory.h"
#include "game/core/context/context.h"

namespace game::creator {

std::unique_ptr<FillBar> makeFillBar(Context& context, qe::Image* frame, std::function<void(qe::Rect*)> onComplete) {
    if (!frame || !frame->parent()) return nullptr;
    qe::Rect* bar = qe::newRect(*frame->parent(), 0, 0, 93, std::max(0.0f, frame->height - 24), qe::Color{0, 255, 0, 180});
    bar->anchorX = 0;
    bar->anchorY = 0;
    bar->x = frame->x + 28;
    bar->y = frame->y + 22;
    bar->xScale = FillBar::kMinScale;
    return std::make_unique<FillBar>(context, bar, std::move(onComplete));
}

void FillBar::update(double rubies, const std::string& mode) {
    const NextLevel& next = context_.globals.nextLevel;
    // The + 1 on both sides keeps the share above 0 at the level's start and exactly 1 at its end:
    // from 1000 to 3000, 1000 rubies give 1/2001 and 3000 give 2001/2001.
    const double span = next.nextRubies - next.prevRubies + 1;
    double fraction = span > 0 ? (rubies - next.prevRubies + 1) / span : 1;
    fraction = std::clamp(fraction, static_cast<double>(kMinScale), 1.0);
    context_.transitions.cancel(tween_);
    tween_ = nullptr;
    if (mode == "animate") {
        qe::TweenParams p;
        p.xScale = static_cast<float>(fraction);
        p.durationMs = 350;
        p.easing = qe::easing::inOutQuad;
        p.onComplete = [done = onComplete_](qe::DisplayObject* o) {
            if (done) done(static_cast<qe::Rect*>(o));
        };
        tween_ = context_.transitions.to(bar_, std::move(p));
    } else {
        bar_->xScale = static_cast<float>(fraction);
        if (onComplete_) onComplete_(bar_);
    }
    // Compares the wallet, not the rubies argument, and runs as soon as a tween is started, not
    // when it ends.
    if (context_.wallet.rubies() >= next.nextRubies) context_.bus.dispatchEvent("greenLayer_makePreventTouch");
}

void FillBar::resetScale() {
    context_.transitions.cancel(tween_);
    tween_ = nullptr;
    bar_->xScale = kMinScale;
}

}  // namespace game::creator
