#pragma once
// What a run of spins adds up, per bet level: sums of the win per spin (in multiples of the
// stake) and of its parts, their squares for the confidence intervals, the hit and feature
// counts, the threshold counts and a log-bucketed histogram. Tallies of chunks add up in chunk
// order, so a result does not depend on how many threads ran the chunks.
#include <array>
#include <cstdint>

namespace machine_math {

// Histogram buckets of win / stake: bucket 0 holds the spins without a win, bucket b >= 1 the
// wins in [2^(b - 1 + kLowestPower), 2^(b + kLowestPower)); the last one is open upwards.
inline constexpr int kLowestPower = -5;
inline constexpr int kBuckets = 21;
[[nodiscard]] int bucketOf(double win);
[[nodiscard]] double bucketLow(int bucket);  // lower edge of a bucket >= 1

struct Moments {
    double sum = 0, sum2 = 0;
    void add(double x) {
        sum += x;
        sum2 += x * x;
    }
    void merge(const Moments& o) {
        sum += o.sum;
        sum2 += o.sum2;
    }
};

struct Tally {
    std::uint64_t spins = 0;
    std::uint64_t hits = 0;             // spins that paid anything
    std::uint64_t bonusTriggers = 0;    // spins that won the bonus
    std::uint64_t scatterTriggers = 0;  // spins that won the scatter pick
    std::array<std::uint64_t, 4> reach{};  // wins of at least 10, 50, 100 stakes and the top award
    Moments total, lines, feature, freeSpins, scatterPick, bonusGame, gamble;
    double sum3 = 0, sum4 = 0;  // of the total, for the interval of the standard deviation
    double gambled = 0;         // stakes put into the gamble
    double largest = 0;
    std::array<std::uint64_t, kBuckets> histogram{};

    void merge(const Tally& o);
};

// One spin's outcome, in multiples of the stake.
struct SpinOutcome {
    double lines = 0;
    double freeSpins = 0;    // won inside a wild feature's bonus spins
    double scatterPick = 0;
    double bonusGame = 0;
    bool bonus = false, scatter = false;
    double gambleDelta = 0;  // the gamble's result minus the amount gambled
    double gambled = 0;
    [[nodiscard]] double total() const { return lines + freeSpins + scatterPick + bonusGame; }
};

void addSpin(Tally& t, const SpinOutcome& o, double topAward);

}  // namespace machine_math
