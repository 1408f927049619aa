/*
 * Turns JSON numbers and decimal text into finite doubles, and doubles back into JSON. toNumber
 * takes real JSON numbers directly and sends strings through parseDecimal. A value that can't be
 * read comes back as nullopt, which toNumberOr replaces with its fallback.
 */
#include "codec/number.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace codec {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::optional<double> parseDecimal(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    bool negative = false;
    // The sign is taken off by hand because from_chars rejects a leading "+". Only one goes, so
    // "+-5" fails the digit check below.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars would also take "inf" and "nan"; only digits or a point may start a number.
    if (text.empty() || !((text.front() >= '0' && text.front() <= '9') || text.front() == '.')) return std::nullopt;
    double value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
    // ptr != end refuses leftovers: "12abc" stops after 12.
    if (ec != std::errc{} || ptr != end || !std::isfinite(value)) return std::nullopt;
    return negative ? -value : value;
}

}  // namespace

std::optional<double> toNumber(const nlohmann::json& value) {
    if (value.is_number_integer() || value.is_number_unsigned()) return value.get<double>();
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (!std::isfinite(d)) return std::nullopt;
        return d;
    }
    if (value.is_string()) return parseDecimal(value.get_ref<const std::string&>());
    return std::nullopt;
}

double toNumberOr(const nlohmann::json& value, double fallback) { return toNumber(value).value_or(fallback); }

nlohmann::json jsonNumber(double value) {
    // 9.0e15 lies just below 2^53 (about 9.007e15), so every whole double under it converts to
    // int64 exactly; 1e51 stays a double.
    if (std::isfinite(value) && std::floor(value) == value && std::fabs(value) < 9.0e15)
        return static_cast<std::int64_t>(value);
    return value;
}

}  // namespace codec
