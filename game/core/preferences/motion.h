#pragma once
// What reduced motion leaves of a particle shower: every tenth particle (the first, the
// eleventh, ...), so a shower keeps its spread over the screen and its timing with a tenth of
// the particles. The shower is still planned whole, so the random draws (and with them what a
// seed replays) don't depend on the setting.
#include <cstddef>
#include <vector>

namespace game::motion {

inline constexpr std::size_t kShowerShare = 10;  // one particle in this many stays

template <class Particle>
[[nodiscard]] std::vector<Particle> thinShower(const std::vector<Particle>& particles, bool reducedMotion) {
    if (!reducedMotion) return particles;
    std::vector<Particle> kept;
    kept.reserve(particles.size() / kShowerShare + 1);
    for (std::size_t i = 0; i < particles.size(); i += kShowerShare) kept.push_back(particles[i]);
    return kept;
}

}  // namespace game::motion
