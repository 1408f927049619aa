#pragma once
// Easing curves: pure functions of t in [0, 1] returning the eased progress (0 at t = 0, 1 at
// t = 1; bounce and elastic may leave [0, 1] in between). The classic Penner curves.
#include <string_view>

namespace qe::easing {

using Fn = double (*)(double t);

[[nodiscard]] double linear(double t);
[[nodiscard]] double inQuad(double t);
[[nodiscard]] double outQuad(double t);
[[nodiscard]] double inOutQuad(double t);
[[nodiscard]] double outQuart(double t);
[[nodiscard]] double inOutQuart(double t);
[[nodiscard]] double inQuint(double t);
[[nodiscard]] double inExpo(double t);
[[nodiscard]] double outExpo(double t);
[[nodiscard]] double outBounce(double t);
[[nodiscard]] double outElastic(double t);

// The curve called `name` ("linear", "inOutQuad", "outBounce", ...), or nullptr when unknown.
[[nodiscard]] Fn byName(std::string_view name);

}  // namespace qe::easing
