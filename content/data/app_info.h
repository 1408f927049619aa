#pragma once
// The app-info record the server answers "get_app_info" with: worlds and their cities, the
// high-roller machine, the ruby curve, the store packages, the chest interval and the
// announcement. Every machine's pay table is tuned here with the machine math engine, and the
// math gate refuses a record whose machines don't return 90-96 % at every bet level they allow.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>


namespace content::data {

inline constexpr double kTargetReturn = 0.93;
inline constexpr double kLowestReturn = 0.90;
inline constexpr double kHighestReturn = 0.96;
// The middle of the returns over the bet levels may miss the target by this much: pays are whole
// tenths, so finer aims would only chase rounding.
inline constexpr double kTuneTolerance = 0.006;
inline constexpr int kRubyLevels = 150;

inline constexpr const char* kAlertImage = "announcement_america.png";
inline constexpr int kAlertWidth = 300, kAlertHeight = 200;

// A machine's figures as the math gate measured them.
struct MachineReport {
    std::string city;
    double payScale = 1;
    double longRunScale = 1;
    std::uint64_t spins = 0;
    int lowLevel = 1, highLevel = 1;      // bet levels with the lowest and the highest return
    double lowReturn = 0, highReturn = 0;  // and those returns
    double halfWidth = 0;                 // the widest 99 % half-width of a return
    double hitFrequency = 0;
    double featureEvery = 0;              // 1 in N spins: the bonus mode or the scatter pick
    double bonusEvery = 0;                // 1 in N spins: the machine's own feature (the bonus mode)
};

// How the build measures its machines.
struct MathGate {
    double precision = 0.5;  // percentage points: the 99 % half-width every return is measured to
    unsigned threads = 0;    // 0: all cores
};

struct AppInfo {
    nlohmann::json record;
    std::vector<MachineReport> machines;  // worlds' cities in order, then "Las Vegas"
    std::vector<std::string> refused;     // the gate's messages; empty when every machine passes
    std::vector<std::string> unsure;      // returns whose interval reaches over an edge of the band
};

// The seed the return of `city` is measured with.
[[nodiscard]] std::uint64_t estimateSeed(std::uint64_t seed, const std::string& city);

// Builds and tunes the record and runs the math gate on it.
[[nodiscard]] AppInfo buildAppInfo(std::uint64_t seed, const MathGate& gate = {});

// The math gate on one level entry: the messages of every bet level whose return is outside
// 90-96 % at 99 % confidence, i.e. whose interval lies wholly outside the band (or of a
// definition the game can't read); empty when it passes.
[[nodiscard]] std::vector<std::string> gateMachine(const nlohmann::json& entry, std::uint64_t seed, const MathGate& gate,
                                                   MachineReport* report = nullptr);

// The field of a level entry that carries the gate's figures for the machine's info screen:
// returnLow/returnHigh (fractions of the stake, at the bet levels lowLevel/highLevel), their
// 99 % halfWidth, hitFrequency (a fraction), featureEvery (1 in N spins) and the spins measured.
inline constexpr const char* kMeasuredField = "measuredMath";
[[nodiscard]] nlohmann::json measuredFigures(const MachineReport& report);

// Ruby requirement of each level 1..kRubyLevels: a smooth growing curve.
[[nodiscard]] std::vector<int> rubiesRequired();

}  // namespace content::data
