#pragma once
// The prize rules of the five bonus games and of the scatter pick game, without a screen: what
// each game draws (split from the bet, so one draw can be priced at any bet level) and what a
// result pays. The scenes draw and pay with these; the machine math plays them with a stated
// player strategy.
#include <array>
#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

#include "game/slot_rules/slot_definition.h"

namespace game::slot_rules {

using BonusRng = std::mt19937_64;

// For n from the list's length down to 2, swap element n with element k, k uniform from 1 to n.
template <class T>
void shuffleList(std::vector<T>& list, BonusRng& rng) {
    for (std::size_t i = list.size(); i >= 2; --i) {
        std::uniform_int_distribution<std::size_t> pick(0, i - 1);
        std::swap(list[i - 1], list[pick(rng)]);
    }
}

// Prize factor of the pick-one and ball games: (hits - 2) + 0.5 x (hits - 3): 1, 2.5, 4 ...
[[nodiscard]] double pickFactor(int hitsAmount);

// --- High-low ----------------------------------------------------------------------------------

// Prize of ladder step `step` (1-based): values[step] x bet x (1 + (hits - 3) x 0.5).
[[nodiscard]] double highLowPrize(const std::vector<double>& values, int step, double bet, int hitsAmount);

inline constexpr int kHighLowDraws = 22;

// One draw of a roll: 1..9, drawn again while it equals the digit on display or the previous
// number (0: none).
[[nodiscard]] int highLowDraw(int shown, int previous, BonusRng& rng);

// One number roll: 22 draws of 1..9, each drawn again while it equals the digit on display or
// the previous number (0: none). Returns the digit it settles on.
[[nodiscard]] int highLowRoll(int shown, int previous, BonusRng& rng);

enum class Guess { Lower, Higher };

// The likelier direction from the previous number: higher below 5, lower above, higher at 5.
[[nodiscard]] Guess bestGuess(int previous);

// Plays the ladder with bestGuess; returns the step reached (the top step N when every guess
// was right).
[[nodiscard]] int playHighLow(int steps, BonusRng& rng);

// --- Prize wheel -------------------------------------------------------------------------------

enum class SegmentKind : unsigned char { Regular, Bust, Jackpot };

struct WheelSegment {
    SegmentKind kind = SegmentKind::Regular;
    int rank = 0;  // regular: the position 1..20 it was made for; jackpot: j
};

inline constexpr int kWheelSegments = 20;

// Two busts, hits - 2 jackpots, regular segments elsewhere, shuffled: segment k at index k - 1.
[[nodiscard]] std::vector<WheelSegment> wheelLayout(int hitsAmount, BonusRng& rng);

// Coins a segment pays: 0 for a bust, j x 50 x bet for jackpot j, and for the regular segment of
// position i: floor((i^2 x bet + 50) / 100) x 10 + bet in whole numbers.
[[nodiscard]] double wheelValue(const WheelSegment& segment, double bet);

// The segment under the pointer for a rotation r (degrees): k = ceil((360 - r mod 360) / 18).
[[nodiscard]] int wheelSegmentAt(double rotation);

// Where segment k (1..20) lies on the wheel, in degrees: 189 + 18 (k - 1), less 360 above 360.
[[nodiscard]] double wheelSegmentAngle(int segment);

// --- Pick-one ----------------------------------------------------------------------------------

// Ship i's prize for the draw R (20..70): 10 x ceil(0.1 x floor(R x (1.2 x i) x bet x 0.1 x F)).
[[nodiscard]] double pickOneAmount(int ship, int draw, double bet, int hitsAmount);

// The three ships' draws R, left to right.
[[nodiscard]] std::array<int, 3> pickOneDraws(BonusRng& rng);

// The right ship always pays the most on average (its range is three times the left one's).
inline constexpr int kBestShip = 3;

// --- Value times multiplier -------------------------------------------------------------------

// A value square: base x bet x (hits - 2); a multiplier square: base x betLevel.
[[nodiscard]] double valueSquare(double base, double bet, int hitsAmount);
[[nodiscard]] double multiplierSquare(double base, int betLevel);

// --- Ball game ---------------------------------------------------------------------------------

// The balls of one game: the base values with b busts put in (b uniform from bustAmount), shuffled.
// A bust is marked by a negative entry.
[[nodiscard]] std::vector<double> ballLayout(const std::vector<double>& values, int bustMin, int bustMax,
                                             BonusRng& rng);

// Sum of the base values opened in the balls' order before the first bust.
[[nodiscard]] double ballBaseCollected(const std::vector<double>& layout);

// A ball's prize: base x bet x F.
[[nodiscard]] double ballPrize(double base, double bet, int hitsAmount);

// --- Scatter pick game -------------------------------------------------------------------------

// Plays the pick game with nS scatter boxes and `added` extra boxes, the player choosing a box
// uniformly (nothing shows what a closed box holds). Returns the sum of stage values in units of
// the bet: floor(j x bet x stage) is j x stage x bet for whole-coin bets.
[[nodiscard]] double playScatterPick(int scatterSymbols, int added, BonusRng& rng);

}  // namespace game::slot_rules
