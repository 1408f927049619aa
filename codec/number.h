#pragma once
// Numbers that may arrive as decimal text (save files, server answers).
#include <optional>

#include <nlohmann/json.hpp>

namespace codec {

// A JSON number, or a text holding one decimal number (surrounding white space and one
// leading "+" or "-" allowed: "12", " 3.5", "-2e3", "1e51"). Everything else is nullopt:
// booleans, null, objects, "abc", "12abc", "", "nan", "inf", and texts whose value is out of
// the range of double in either direction ("1e999", "1e-999"), so a caller never meets a
// NaN or an infinity.
[[nodiscard]] std::optional<double> toNumber(const nlohmann::json& value);

// toNumber, or fallback when the value isn't a number.
[[nodiscard]] double toNumberOr(const nlohmann::json& value, double fallback);

// The other way: a whole number as a JSON integer (so files and events read "800", not "800.0"),
// any other value as a double.
[[nodiscard]] nlohmann::json jsonNumber(double value);

}  // namespace codec
