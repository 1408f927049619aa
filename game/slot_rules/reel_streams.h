#pragma once
// The random streams of reel outcomes. Every column of every machine draws its cells from a
// generator of its own, seeded from the run's seed, the machine's city and the column, apart
// from the game's cosmetic randomness (dollars, jitter, rain). So what a column shows depends only
// on the seed, the machine and the spins played on it before: not on what was shown meanwhile,
// not on frame timing, and not on the order in which a frame walks the columns. The features'
// own draws (the scatter pick's boxes, the bonus games) come from one more stream per machine.
// The machine math's replay seeds its columns with the same function.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <deque>

#include "game/slot_rules/symbol_draw.h"

namespace game::slot_rules {

// Seed of column `column` (1-based) of the machine `city`; column 0 is the features' stream.
[[nodiscard]] std::uint64_t reelStreamSeed(std::uint64_t seed, std::string_view city, int column);

class ReelStreams {
public:
    explicit ReelStreams(std::uint64_t seed) : seed_(seed) {}

    // The generator of that column (1-based) of that machine, made on first use; it carries on
    // from visit to visit.
    [[nodiscard]] Rng& column(std::string_view city, int column);
    // The features' stream of that machine.
    [[nodiscard]] Rng& features(std::string_view city) { return column(city, 0); }
    [[nodiscard]] std::uint64_t seed() const { return seed_; }

private:
    std::uint64_t seed_;
    std::map<std::string, std::deque<Rng>, std::less<>> streams_;  // a deque: references stay valid as it grows
};

}  // namespace game::slot_rules
