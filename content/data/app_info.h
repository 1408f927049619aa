#pragma once
// The app-info record the server answers "get_app_info" with: worlds and their cities, the
// high-roller machine, the ruby curve, the store packages, the chest interval and the
// announcement. Every machine's pay table is tuned here until its estimated return lies in range.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/data/return_estimator.h"

namespace content::data {

inline constexpr double kTargetReturn = 0.93;
inline constexpr double kLowestReturn = 0.90;
inline constexpr double kHighestReturn = 0.96;
inline constexpr int kEstimateSpins = 100000;
inline constexpr int kRubyLevels = 150;

inline constexpr const char* kAlertImage = "announcement_america.png";
inline constexpr int kAlertWidth = 300, kAlertHeight = 200;

struct MachineReport {
    std::string city;
    double payScale = 1;
    ReturnEstimate estimate;
};

struct AppInfo {
    nlohmann::json record;
    std::vector<MachineReport> machines;  // worlds' cities in order, then "Las Vegas"
};

// The seed the return of `city` is estimated with.
[[nodiscard]] std::uint64_t estimateSeed(std::uint64_t seed, const std::string& city);

// Builds and tunes the record (machines in parallel).
[[nodiscard]] AppInfo buildAppInfo(std::uint64_t seed);

// Ruby requirement of each level 1..kRubyLevels: a smooth growing curve.
[[nodiscard]] std::vector<int> rubiesRequired();

}  // namespace content::data
