/*
 * Computes eased progress from t with closed formulas and looks curves up by name. The functions
 * share no state, so a returned pointer can be kept and called freely. Most formulas take t as
 * given, leaving its range to the caller.
 */
#include "engine/time/easing.h"

#include <cmath>
#include <numbers>

namespace qe::easing {

double linear(double t) { return t; }
double inQuad(double t) { return t * t; }
double outQuad(double t) { return -t * (t - 2); }
// The halves meet at t = 0.5: 2 * 0.25 and 1 - 2 * 0.25 both give 0.5.
double inOutQuad(double t) {
    if (t < 0.5) return 2 * t * t;
    const double u = t - 1;
    return 1 - 2 * u * u;
}
double outQuart(double t) {
    const double u = t - 1;
    return 1 - u * u * u * u;
}
double inOutQuart(double t) {
    if (t < 0.5) return 8 * t * t * t * t;
    const double u = t - 1;
    return 1 - 8 * u * u * u * u;
}
double inQuint(double t) { return t * t * t * t * t; }
// The power alone would give 2^-10, about 0.001, at t = 0; the test makes the start exactly 0.
double inExpo(double t) { return t <= 0 ? 0 : std::pow(2.0, 10 * (t - 1)); }
double outExpo(double t) { return t >= 1 ? 1 : 1 - std::pow(2.0, -10 * t); }

double outBounce(double t) {
    constexpr double k = 7.5625;
    if (t < 1 / 2.75) return k * t * t;
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return k * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return k * t * t + 0.9375;
    }
    // The last arc ends on target: at t = 1 it adds 0.015625 to 0.984375.
    t -= 2.625 / 2.75;
    return k * t * t + 0.984375;
}

double outElastic(double t) {
    if (t <= 0) return 0;
    // Without this the curve would end near 1.0005.
    if (t >= 1) return 1;
    constexpr double period = 0.3;
    constexpr double shift = period / 4;
    return std::pow(2.0, -10 * t) * std::sin((t - shift) * (2 * std::numbers::pi) / period) + 1;
}

// Matching is exact, including case.
Fn byName(std::string_view name) {
    struct Entry {
        std::string_view name;
        Fn fn;
    };
    static constexpr Entry table[] = {
        {"linear", linear},       {"inQuad", inQuad},         {"outQuad", outQuad},
        {"inOutQuad", inOutQuad}, {"outQuart", outQuart},     {"inOutQuart", inOutQuart},
        {"inQuint", inQuint},     {"inExpo", inExpo},         {"outExpo", outExpo},
        {"outBounce", outBounce}, {"outElastic", outElastic},
    };
    for (const auto& e : table)
        if (e.name == name) return e.fn;
    return nullptr;
}

}  // namespace qe::easing
