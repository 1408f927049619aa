#pragma once
// Deterministic random numbers for content: the same seed gives the same draws on every machine
// (no std distributions, whose results differ between standard libraries). `Rng::forName` derives
// an independent stream per asset, so pictures and sounds built on different threads stay stable.
#include <cstdint>
#include <string_view>

namespace content::common {

class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed ^ 0x9E3779B97F4A7C15ull) {}

    // A stream for one named asset: the seed mixed with a hash of the name.
    [[nodiscard]] static Rng forName(std::uint64_t seed, std::string_view name) {
        std::uint64_t h = 1469598103934665603ull;  // FNV-1a
        for (unsigned char c : name) { h ^= c; h *= 1099511628211ull; }
        return Rng(seed * 0x100000001B3ull ^ h);
    }

    // splitmix64
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double real() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    // Uniform in [lo, hi).
    double range(double lo, double hi) { return lo + (hi - lo) * real(); }
    // Uniform whole number in [lo, hi] (inclusive).
    int integer(int lo, int hi) {
        const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo + 1);
        return lo + static_cast<int>(next() % span);
    }
    bool chance(double p) { return real() < p; }

private:
    std::uint64_t state_;
};

}  // namespace content::common
