#pragma once
// The standard payline set of the three-row machines: each line is five row numbers (1 = top).
// A machine with N lines uses the first N. The app draws one picture per line ("lines/12321.png").
#include <array>
#include <string>
#include <vector>

namespace content::data {

using Payline = std::array<int, 5>;

[[nodiscard]] const std::vector<Payline>& standardPaylines();  // 25 lines
// "12321" for the line 1, 2, 3, 2, 1: the digits of its picture name.
[[nodiscard]] std::string paylineDigits(const Payline& line);

}  // namespace content::data
