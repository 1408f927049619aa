#pragma once
// Colours (0..255 RGBA) and two-colour gradients for fills and texts.
#include <cstdint>

namespace qe {

struct Color {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Color&) const = default;
};

// Direction a gradient runs from color1 to color2.
enum class GradientDirection { Down, Up, Right, Left };

struct Gradient {
    Color color1, color2;
    GradientDirection direction = GradientDirection::Down;
    bool operator==(const Gradient&) const = default;
};

// Either a plain colour or a gradient.
struct Fill {
    Color color;
    bool isGradient = false;
    Gradient gradient;

    Fill() = default;
    Fill(Color c) : color(c) {}  // NOLINT: a colour is a fill
    Fill(Gradient g) : isGradient(true), gradient(g) {}  // NOLINT
    bool operator==(const Fill&) const = default;
};

}  // namespace qe
