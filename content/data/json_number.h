#pragma once
// Tolerant reading of a definition's numbers: a JSON number, or decimal text; anything else
// (or text that isn't a number) gives the fallback.
#include <string>

#include <nlohmann/json.hpp>

namespace content::data {

[[nodiscard]] inline double jsonNumber(const nlohmann::json& v, double fallback = 0) {
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) {
        try {
            return std::stod(v.get<std::string>());
        } catch (...) {
        }
    }
    return fallback;
}

}  // namespace content::data
