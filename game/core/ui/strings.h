#pragma once
// Small list and text helpers of `creator`.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace game::creator {

// Groups the characters of `value` from the right: indentString("1234567") == "1.234.567".
[[nodiscard]] std::string indentString(const std::string& value, const std::string& separator = ".",
                                       int groupSize = 3);
[[nodiscard]] std::string indentString(double value, const std::string& separator = ".", int groupSize = 3);
// An amount as plain text: whole amounts (to within rounding) without a decimal point
// ("Game pays 1500"), others with two decimals ("12.50").
[[nodiscard]] std::string amountText(double amount);

// Shuffles in place (each position from the last down to the second swaps with a uniformly
// drawn position at or before it) and returns the list.
template <class T>
std::vector<T>& shuffle(std::vector<T>& list, std::mt19937_64& rng) {
    for (std::size_t i = list.size(); i >= 2; --i) {
        std::uniform_int_distribution<std::size_t> pick(0, i - 1);
        std::swap(list[i - 1], list[pick(rng)]);
    }
    return list;
}

template <class T>
[[nodiscard]] std::vector<T> reverseTable(const std::vector<T>& list) {
    return std::vector<T>(list.rbegin(), list.rend());
}

}  // namespace game::creator
