#pragma once
// The game's shuffle: for n from the length down to 2, element n swaps with element k, k drawn
// uniformly from 1 to n. Kept here so the rules and the math tool shuffle as the scene does.
#include <cstddef>
#include <random>
#include <utility>
#include <vector>

namespace game::slot_rules {

template <class T, class Rng>
void shuffleInPlace(std::vector<T>& list, Rng& rng) {
    for (std::size_t n = list.size(); n >= 2; --n) {
        std::uniform_int_distribution<std::size_t> pick(0, n - 1);
        std::swap(list[n - 1], list[pick(rng)]);
    }
}

}  // namespace game::slot_rules
