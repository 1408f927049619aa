#pragma once
// Autoplay with a plan: how many spins and when to stop early. The endless autoplay of holding
// the spin button has no plan and none of these rules; a plan comes from the autoplay menu.
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace game::slot::autoplay {

// The spin counts the menu offers; 0 is "until stopped".
inline constexpr std::array<int, 6> kSpinChoices = {10, 25, 50, 100, 250, 0};
// "A single win at least N x the bet": the multipliers offered (0: off).
inline constexpr std::array<int, 5> kWinMultiples = {0, 10, 25, 50, 100};

struct Plan {
    int spins = 10;  // 0: until stopped
    bool stopOnFeature = false;  // a won feature ends the plan (otherwise it goes on after it)
    int stopOnWinTimesBet = 0;  // 0: off
    double coinFloor = 0;  // stop once the coins are below this (0: off)
    double coinGain = 0;  // stop once the coins have grown by this over the start (0: off)
};

enum class StopReason { None, Count, Feature, BigWin, CoinFloor, CoinGain, Stake, Player };
[[nodiscard]] const char* reasonName(StopReason reason);

// A plan being played.
struct Session {
    Plan plan;
    int remaining = 0;  // spins left (ignored when the plan has no count)
    double startCoins = 0;
    bool suspended = false;  // a feature is being played; the plan goes on after it

    Session(const Plan& p, double coins) : plan(p), remaining(p.spins), startCoins(coins) {}
    [[nodiscard]] bool counted() const { return plan.spins > 0; }
};

// What one settled spin showed.
struct SpinOutcome {
    double win = 0;  // the spin's line win, in coins
    double bet = 0;  // its stake
    double coinsAfter = 0;  // the coins once it was paid
    bool featureWon = false;
};

// Whether the plan ends after this spin (checked in this order: feature, the win, the coin
// floor, the coin gain, the count).
[[nodiscard]] StopReason afterSpin(const Session& session, const SpinOutcome& spin);
// Whether the next spin may start: the coins must pay its stake (free spins need none).
[[nodiscard]] StopReason beforeSpin(double coins, double stake, bool freeSpin);

// The coin floors and gains the menu offers for these coins, lowest first (0 first: off). Each
// is a round amount (two significant figures): floors below the coins, gains above nothing.
[[nodiscard]] std::vector<double> floorChoices(double coins);
[[nodiscard]] std::vector<double> gainChoices(double coins);

}  // namespace game::slot::autoplay
