#pragma once
// Where the controls stand on the screen (centres, in points of the 480 x 320 layout). The
// bottom bar runs right to left from the right edge of the visible screen (480 + px): spin
// button, win, increase, bet, decrease, coins; the rubies box stands at the left edge.
namespace game::slot::controls::layout {

inline constexpr float kBoxesY = 297;
// The amount text inside a box, from the box centre (above the box's own label).
inline constexpr float kAmountDx = 0;
inline constexpr float kAmountDy = -4;

inline constexpr float kSpinY = 296;
inline constexpr float kSpinW = 111;
inline constexpr float kSpinH = 51;
inline constexpr float kGap = 2;

struct BottomBar {
    float spinX, winX, increaseX, betX, decreaseX, coinsX;
};

// `px`: the bleed shown on each side of the 480 points.
[[nodiscard]] constexpr BottomBar bottomBar(float px) {
    BottomBar b{};
    float right = 480 + px - kGap;
    auto next = [&right](float width) {
        const float centre = right - width / 2;
        right -= width + kGap;
        return centre;
    };
    b.spinX = next(kSpinW);
    b.winX = next(71);
    b.increaseX = next(32);
    b.betX = next(83);
    b.decreaseX = next(32);
    b.coinsX = next(83);
    return b;
}

// Double and Triple, side by side above the bottom bar, centred over the bet box.
inline constexpr float kGambleY = 253;
inline constexpr float kGambleDx = 40;

// Top bar.
inline constexpr float kMapY = 14;
inline constexpr float kVolumeY = 13;

}  // namespace game::slot::controls::layout
