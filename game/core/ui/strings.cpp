/*
 * Formats numbers for display. The numeric indentString makes plain text first and hands it to the
 * string version, which places separators by counting characters from the right.
 */
#include "game/core/ui/strings.h"

#include <cmath>
#include <cstdio>

namespace game::creator {

std::string indentString(const std::string& value, const std::string& separator, int groupSize) {
    if (groupSize <= 0) return value;
    const auto g = static_cast<std::size_t>(groupSize);
    std::string out;
    const std::size_t n = value.size();
    for (std::size_t i = 0; i < n; ++i) {
        out += value[i];
        const std::size_t left = n - 1 - i;
        // In "1234567" with groups of 3, a separator follows '1' (6 left) and '4' (3 left), but
        // not the final '7'.
        if (left > 0 && left % g == 0) out += separator;
    }
    return out;
}

std::string indentString(double value, const std::string& separator, int groupSize) {
    // Amounts are whole numbers; show them without a fraction, as the game's texts do.
    char buf[64];
    // The 1e18 bound keeps the cast inside the range of long long.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e18)
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(value));
    else
        std::snprintf(buf, sizeof buf, "%g", value);
    return indentString(std::string(buf), separator, groupSize);
}

std::string amountText(double amount) {
    char buf[64];
    // The tolerance absorbs floating-point residue: 1499.9999999999 prints as "1500".
    if (std::isfinite(amount) && std::abs(amount - std::round(amount)) < 1e-9)
        std::snprintf(buf, sizeof buf, "%.0f", amount);
    else
        std::snprintf(buf, sizeof buf, "%.2f", amount);
    return buf;
}

}  // namespace game::creator
