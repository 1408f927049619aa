#pragma once
// Turns a catalogue city into its level entry of the app-info record: the catalogue fields the
// lobby reads and the complete machine definition the slot scene plays.
#include <string>

#include <nlohmann/json.hpp>

#include "content/data/catalog.h"

namespace content::data {

// Reel geometry shared by every machine: three rows of 76-point cells under the 26-point top bar,
// the window ending just above the control line at y 271.
namespace geometry {
constexpr int kRows = 3;
constexpr int kColumns = 5;
constexpr int kPicsSize = 76;
constexpr int kSpaceX = 4;
constexpr int kSpaceY = 4;
constexpr int kRowPitch = kPicsSize + kSpaceY;                               // 80
constexpr int kPaddingFromTop = 30;                                          // window top at 34
constexpr int kReelWidth = kColumns * kPicsSize + (kColumns - 1) * kSpaceX;  // 396
constexpr int kPlaceX = (480 - kReelWidth) / 2;                              // 42
constexpr int kWindowTop = kPaddingFromTop + kSpaceY;                        // 34
constexpr int kWindowHeight = kRows * kPicsSize + (kRows - 1) * kSpaceY;     // 236
constexpr int kMaskWidth = kColumns * (kPicsSize + kSpaceX);                 // 400
constexpr int kSpriteFrames = 8;  // animated symbols: 4 across, 2 down
constexpr int kSpriteAcross = 4;
constexpr int kSpriteDown = 2;
// Card art of the lobby (pictures of the world package).
constexpr int kCardWidth = 190, kCardHeight = 238;
constexpr int kSignWidth = 150, kSignHeight = 200;
constexpr int kLockWidth = 170, kLockHeight = 56;
constexpr int kHeaderWidth = 220, kHeaderHeight = 26;
}  // namespace geometry

// File names inside a machine's folder that the record itself names.
inline constexpr const char* kThemeFile = "theme.mp3";
inline constexpr const char* kCardBottom = "slot_bottom.png";
inline constexpr const char* kCardLocked = "slot_locked.png";
inline constexpr const char* kCardUnlocked = "slot_unlocked.png";

// The pay multiplier of a run of `run` (3..5) of a symbol before the machine's scale is applied.
[[nodiscard]] double basePay(const SymbolSpec& symbol, int run);

// The level entry; `slotPath` like "worlds/Europe/slots/Paris/". Pays are the base pays times
// `payScale` (runs of four and five also times `longRunScale`, the tuning's fine step), rounded
// to tenths (so every bet of the ladder wins whole coins).
[[nodiscard]] nlohmann::json makeLevelEntry(const CitySpec& city, const std::string& slotPath, double payScale,
                                            double longRunScale = 1);

// The slot path of a city of a world, and of the high-roller machine.
[[nodiscard]] std::string citySlotPath(const std::string& world, const std::string& city);
[[nodiscard]] std::string highRollerSlotPath(const std::string& city);

}  // namespace content::data
