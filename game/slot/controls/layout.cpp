#include "game/slot/controls/layout.h"

#include <algorithm>

namespace game::slot::controls::layout {

BottomBar bottomBar(float px, float reelsCentreX) {
    const float bleed = visibleBleed(px);
    const float left = -bleed + kGap, right = 480 + bleed - kGap;
    const float rowW = 2 * kBoxW + 2 * kBetButton + kWinBoxW + 4 * kGap;
    // What stands left and right of the row's middle at full size, gaps included.
    const float leftW = kRubiesW + kGap + rowW / 2, rightW = rowW / 2 + kGap + kSpinW;
    auto scaleAt = [&](float middle) { return std::min({1.f, (middle - left) / leftW, (right - middle) / rightW}); };

    const float nearest = reelsCentreX - kMaxOffCentre, farthest = reelsCentreX + kMaxOffCentre;
    float middle = 0;
    const float lo = std::max(nearest, left + leftW), hi = std::min(farthest, right - rightW);
    if (lo <= hi) {
        middle = std::clamp(reelsCentreX, lo, hi);  // full size, as near the centre as it goes
    } else {
        // Too narrow: the middle where both sides are equally tight gives the largest bar.
        const float balanced = (left * rightW + right * leftW) / (leftW + rightW);
        middle = std::clamp(balanced, nearest, farthest);
    }
    BottomBar b;
    b.scale = std::max(0.1f, scaleAt(middle));
    const float s = b.scale;
    b.middleX = middle;
    b.centreY = 320 - kGap - s * kSpinH / 2;
    b.rubiesLeft = left;
    b.rubiesTop = b.centreY - s * kRubiesH / 2;
    b.spinX = right - s * kSpinW / 2;
    float x = middle - s * rowW / 2;
    auto next = [&x, s](float width) {
        const float centre = x + s * width / 2;
        x += s * (width + kGap);
        return centre;
    };
    b.coinsX = next(kBoxW);
    b.decreaseX = next(kBetButton);
    b.betX = next(kBoxW);
    b.increaseX = next(kBetButton);
    b.winX = next(kWinBoxW);
    return b;
}

}  // namespace game::slot::controls::layout
