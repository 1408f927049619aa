#pragma once
// Where the controls stand on the screen, in points of the 480 x 320 layout. The visible screen
// runs from -px to 480 + px; controls keep to the full-screen art (568 points wide), so a wider
// screen leaves them where they stand on 568 points. Along the bottom: the rubies box at the left
// edge, the spin button at the right edge, and between them the coins box, the bet box between
// its decrease and increase buttons, and the win box, centred under the reels. A screen too
// narrow for all of them (no bleed) shrinks the whole bar evenly, and then its middle may stand a
// few points off the reels' centre.
namespace game::slot::controls::layout {

inline constexpr float kArtBleed = 44;  // full-screen art is 568 points wide

// The bleed that controls use: px within the full-screen art.
[[nodiscard]] constexpr float visibleBleed(float px) { return px < 0 ? 0 : (px > kArtBleed ? kArtBleed : px); }

inline constexpr float kSpinW = 111;
inline constexpr float kSpinH = 51;
inline constexpr float kRubiesW = 130;
inline constexpr float kRubiesH = 48;
inline constexpr float kBoxW = 83;  // coins and bet boxes
inline constexpr float kWinBoxW = 71;  // win box
inline constexpr float kBoxH = 33;
inline constexpr float kBetButton = 32;  // decrease and increase, square
inline constexpr float kGap = 2;  // between neighbours, and to the screen's edges
// How far the boxes' middle may stand off the reels' centre so that the bar keeps full size.
inline constexpr float kMaxOffCentre = 8;

// The amount text inside a box, from the box centre (above the box's own label).
inline constexpr float kAmountDx = 0;
inline constexpr float kAmountDy = -4;

struct BottomBar {
    float scale = 1;  // of every member of the bar
    float centreY = 0;  // the members' common vertical centre
    float rubiesLeft = 0, rubiesTop = 0;
    float coinsX = 0, decreaseX = 0, betX = 0, increaseX = 0, winX = 0, spinX = 0;  // centres
    float middleX = 0;  // centre of the coins-bet-win row
};

// `px`: the bleed on each side of the 480 points; `reelsCentreX`: the middle of the reel area.
[[nodiscard]] BottomBar bottomBar(float px, float reelsCentreX);

// Double and Triple, side by side above the bottom bar, centred over the bet box.
inline constexpr float kGambleY = 253;
inline constexpr float kGambleDx = 40;

// Top bar.
inline constexpr float kMapY = 14;
inline constexpr float kVolumeY = 13;

}  // namespace game::slot::controls::layout
