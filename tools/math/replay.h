#pragma once
// --replay and --find of quellaro-math: the spins the game shows for a run seed, and the search
// for a seed whose spin shows a wanted outcome.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/math/engine/machine_sim.h"

namespace tools::math {

struct ReplayOptions {
    std::uint64_t seed = 1;
    int spins = 10;
    int betLevel = 0;    // 0: the machine's lowest, where the game starts
    bool byKey = false;  // every spin started by a key press (one frame more of motion than autoplay)
};

// The game's "spinSettled" records of the first `spins` regular spins, ending early with the
// first spin that wins a feature (what follows is the feature's play).
[[nodiscard]] nlohmann::json replayRecords(const machine_math::Machine& m, const ReplayOptions& options);
[[nodiscard]] std::string textReplay(const nlohmann::json& records);

// What --find looks for at a spin: "bonus", "scatter", "feature" (either), "win" (the lines pay),
// "nowin", "five" (a five-symbol run pays) or "NX" (the lines pay at least N times the bet).
struct Wanted {
    enum class Kind { Bonus, Scatter, Feature, Win, NoWin, Five, Times } kind = Kind::Bonus;
    double times = 0;
};
[[nodiscard]] std::optional<Wanted> parseWanted(const std::string& text);
[[nodiscard]] bool matches(const Wanted& wanted, const nlohmann::json& record);

// The first seed from `options.seed` on (at most `tries` of them) whose spin `options.spins`
// shows `wanted`, with no feature won on an earlier spin.
[[nodiscard]] std::optional<std::uint64_t> findSeed(const machine_math::Machine& m, const Wanted& wanted,
                                                    const ReplayOptions& options, std::uint64_t tries);

}  // namespace tools::math
