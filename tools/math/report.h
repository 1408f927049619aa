#pragma once
// The PAR sheet of quellaro-math: a text table per machine, the same figures as JSON, and the
// picture of the win distributions.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/math/engine/draw_check.h"
#include "tools/math/engine/runner.h"

namespace tools::math {

[[nodiscard]] std::string textSheet(const machine_math::MachineResult& r, std::uint64_t seed);
[[nodiscard]] nlohmann::json jsonSheet(const machine_math::MachineResult& r);
[[nodiscard]] std::string textDrawCheck(const machine_math::DrawCheck& c, const std::vector<std::string>& names);
[[nodiscard]] nlohmann::json jsonDrawCheck(const machine_math::DrawCheck& c, const std::vector<std::string>& names);

// One panel per machine: the share of spins in each log-scaled bucket of win / stake (at the
// machine's lowest bet level), on a log scale. Returns false when the file can't be written.
bool plotDistributions(const std::vector<machine_math::MachineResult>& results, const std::string& file);

}  // namespace tools::math
