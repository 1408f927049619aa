#pragma once
// Where the controls stand on the 480 x 320 screen (centres, in points). The bottom bar runs
// left to right: rubies box (in the left bleed), coins, decrease, bet, increase, win, spin.
namespace game::slot::controls::layout {

inline constexpr float kBoxesY = 297;
inline constexpr float kCoinsX = 110;
inline constexpr float kDecreaseX = 170;
inline constexpr float kBetX = 229.5f;
inline constexpr float kIncreaseX = 289;
inline constexpr float kWinX = 344.5f;
// The amount text inside a box, from the box centre.
inline constexpr float kAmountDx = 0;
inline constexpr float kAmountDy = 3;

inline constexpr float kSpinX = 437;
inline constexpr float kSpinY = 294;
inline constexpr float kSpinW = 111;
inline constexpr float kSpinH = 51;

// Double and Triple, side by side above the bottom bar.
inline constexpr float kGambleY = 253;
inline constexpr float kDoubleX = 200;
inline constexpr float kTripleX = 280;

// Top bar.
inline constexpr float kMapX = 447;
inline constexpr float kMapY = 14;
inline constexpr float kVolumeX = 16;
inline constexpr float kVolumeY = 13;
inline constexpr float kHighscoreX = 45;

}  // namespace game::slot::controls::layout
