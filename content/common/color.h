#pragma once
// Colours for cairo drawing: components 0..1, built from 0xRRGGBB with an optional alpha.
#include <cstdint>

namespace content::common {

struct Color {
    double r = 0, g = 0, b = 0, a = 1;

    [[nodiscard]] static constexpr Color hex(std::uint32_t rgb, double alpha = 1.0) {
        return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
    }
    [[nodiscard]] constexpr Color withAlpha(double alpha) const { return {r, g, b, alpha}; }
    // Mix towards white (t > 0) or black (t < 0), t in -1..1.
    [[nodiscard]] constexpr Color shade(double t) const {
        if (t >= 0) return {r + (1 - r) * t, g + (1 - g) * t, b + (1 - b) * t, a};
        return {r * (1 + t), g * (1 + t), b * (1 + t), a};
    }
};

}  // namespace content::common
