/*
 * Holds the payline table and turns a line into the digits of its picture name.
 */
#include "content/data/paylines.h"

namespace content::data {

const std::vector<Payline>& standardPaylines() {
    // Built on the first call and shared afterwards. Reordering changes which lines a machine with
    // fewer than 25 plays.
    static const std::vector<Payline> lines = {
        {2, 2, 2, 2, 2}, {1, 1, 1, 1, 1}, {3, 3, 3, 3, 3}, {1, 2, 3, 2, 1}, {3, 2, 1, 2, 3},
        {1, 1, 2, 3, 3}, {3, 3, 2, 1, 1}, {2, 1, 1, 1, 2}, {2, 3, 3, 3, 2}, {1, 2, 2, 2, 1},
        {3, 2, 2, 2, 3}, {2, 1, 2, 3, 2}, {2, 3, 2, 1, 2}, {1, 2, 1, 2, 1}, {3, 2, 3, 2, 3},
        {2, 2, 1, 2, 2}, {2, 2, 3, 2, 2}, {1, 3, 1, 3, 1}, {3, 1, 3, 1, 3}, {1, 1, 3, 1, 1},
        {3, 3, 1, 3, 3}, {2, 1, 3, 1, 2}, {2, 3, 1, 3, 2}, {1, 3, 3, 3, 1}, {3, 1, 1, 1, 3},
    };
    return lines;
}

std::string paylineDigits(const Payline& line) {
    std::string s;
    // One character per row, so rows must stay within 0 to 9.
    for (int row : line) s += static_cast<char>('0' + row);
    return s;
}

}  // namespace content::data
