/*
 * Works out the chest's state, its countdown text and the server's time without any stored state.
 */
#include "game/lobby/rules/chest_rules.h"

#include <cmath>
#include <cstdio>

#include "codec/number.h"

namespace game::lobby {

ChestValue chestValue(const BonusField& bonus, double serverTime, int tick) {
    const double* at = std::get_if<double>(&bonus);
    if (!at || !std::isfinite(*at)) return {true, 0};
    const double r = *at - serverTime - tick;
    // With bonus 100 and server time 90, tick 10 still shows 0 seconds; tick 11 makes the chest
    // collectable.
    if (r < 0) return {true, 0};
    return {false, r};
}

std::string formatCountdown(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    const auto whole = static_cast<long long>(std::floor(seconds));
    const long long h = whole / 3600, m = (whole - h * 3600) / 60, s = whole % 60;
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", h, m, s);
    return text;
}

std::optional<double> parseServerTime(std::string_view body) {
    // Wrapped as a JSON string, so the body is read as text.
    const auto n = codec::toNumber(nlohmann::json(std::string(body)));
    if (!n || *n < 0) return std::nullopt;
    return n;
}

}  // namespace game::lobby
