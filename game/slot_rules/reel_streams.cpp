/*
 * Hashes the run's seed, a city and a column into one seed, and keeps a list of generators per
 * city that grows on demand.
 */
#include "game/slot_rules/reel_streams.h"

namespace game::slot_rules {

namespace {
std::uint64_t mix(std::uint64_t x) {  // splitmix64's finaliser
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}
}  // namespace

std::uint64_t reelStreamSeed(std::uint64_t seed, std::string_view city, int column) {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a of the city
    for (unsigned char ch : city) {
        h ^= ch;
        h *= 1099511628211ull;
    }
    return mix(mix(seed ^ mix(h)) + static_cast<std::uint64_t>(column) * 0xD1B54A32D192ED03ull);
}

Rng& ReelStreams::column(std::string_view city, int column) {
    if (column < 0) column = 0;
    auto it = streams_.find(city);
    if (it == streams_.end()) it = streams_.emplace(std::string(city), std::deque<Rng>{}).first;
    auto& list = it->second;
    // Lower columns are created along the way, each seeded by its own index, so asking for column
    // 3 first gives the same streams as asking for column 0 first.
    while (list.size() <= static_cast<size_t>(column))
        list.emplace_back(reelStreamSeed(seed_, city, static_cast<int>(list.size())));
    return list[static_cast<size_t>(column)];
}

}  // namespace game::slot_rules
