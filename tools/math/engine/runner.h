#pragma once
// Runs a machine's chunks on a pool of threads, for a number of spins or until the 99 %
// confidence interval of the return is narrow enough at every bet level, and turns the tallies
// into the figures of a PAR sheet with their intervals.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/math/engine/machine_sim.h"

namespace machine_math {

inline constexpr double kZ99 = 2.5758293035489;  // two-sided 99 %
inline constexpr double kViFactor = 1.645;        // volatility index: the 90 % one of PAR sheets

struct Progress {
    std::string city;
    std::uint64_t spins = 0;
    double worstHalfWidth = 0;  // of the return, in percentage points, over the bet levels
};

struct RunOptions {
    std::uint64_t seed = 1;
    std::uint64_t spins = 0;      // fixed number of spins (rounded up to whole chunks), or
    double precision = 0;         // percentage points: run until every level's half-width is at most this
    unsigned threads = 0;         // 0: all cores
    std::uint64_t chunkSpins = 1 << 16;
    std::uint64_t maxSpins = 20'000'000'000ull;
    DrawPath path = DrawPath::Fast;
    std::function<void(const Progress&)> progress;
};

struct Interval {
    double value = 0, low = 0, high = 0;
};

struct LevelFigures {
    int level = 1;
    double bet = 0;
    std::uint64_t spins = 0;
    Interval rtp, lines, feature, freeSpins, scatterPick, bonusGame;  // per stake
    Interval gamble;            // the gamble's gain per stake (every win gambled once on Double)
    double gambleReturn = 0;    // paid back per coin gambled
    Interval hitFrequency;      // share of spins that pay
    Interval bonusEvery, scatterEvery, featureEvery;  // 1 in N spins
    Interval sd, vi;            // of win / stake per spin
    std::array<Interval, 4> reachEvery{};  // 1 in N spins win at least 10, 50, 100 x and the top award
    double largest = 0;
    std::array<std::uint64_t, kBuckets> histogram{};
};

struct MachineResult {
    std::string city;
    std::string feature;
    std::string strategy;
    double topAward = 0;
    bool levelDependent = false;
    std::uint64_t spins = 0;
    double seconds = 0;
    std::vector<LevelFigures> levels;
};

[[nodiscard]] ChunkTally runTally(const Machine& m, const RunOptions& options, std::uint64_t* spinsRun = nullptr);
[[nodiscard]] MachineResult figures(const Machine& m, const ChunkTally& tally, std::uint64_t spins, double seconds);
[[nodiscard]] MachineResult runMachine(const Machine& m, const RunOptions& options);

// 99 % intervals.
[[nodiscard]] Interval meanInterval(const Moments& m, std::uint64_t n);
[[nodiscard]] Interval proportionInterval(std::uint64_t k, std::uint64_t n);  // Wilson
[[nodiscard]] Interval everyInterval(std::uint64_t k, std::uint64_t n);       // 1 in N
[[nodiscard]] double halfWidth(const Tally& t);  // of the return, as a fraction of the stake

}  // namespace machine_math
