#pragma once
// One machine's spins, simulated with the game's rule code: the columns draw their cells as the
// scene's do (how far each column runs follows from the reel timing of an uninterrupted spin,
// anticipation included), the window is evaluated with the game's LineEvaluator, and the
// feature a spin wins is played out: the sticking and moving wilds on the reels, the scatter
// pick and the bonus games with a stated player strategy. Work is split into chunks, each a
// fresh visit to the machine seeded from (seed, chunk), so results don't depend on threads.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/slot_rules/line_evaluator.h"
#include "game/slot_rules/slot_definition.h"
#include "game/slot_rules/spin_plan.h"
#include "tools/math/engine/fast_reels.h"
#include "tools/math/engine/tally.h"

namespace machine_math {

namespace rules = game::slot_rules;

struct Machine {
    rules::SlotDefinition definition;
    rules::LineEvaluator evaluator;
    std::optional<FastDraw> fast;  // the statistics path, when the machine fits it
    std::vector<int> levels;       // bet levels the machine allows, lowest first
    bool levelDependent = false;   // a bonus game whose prize grows with the bet level
    double topAward = 0;           // the pay table's largest multiplier
    int rows = 3, topRow = 0, bottomRow = 2, deleteRow = 3;
    bool standardGeometry = false;  // the delete line lies right below the window
    std::vector<double> values, multipliers;  // bonus-game settings of bonusTable
    int bustMin = 1, bustMax = 1;
    bool gambles = false;  // the machine has a gamble game
    std::optional<rules::SpinPlan> plan;  // an uninterrupted spin's stops before anticipation
    std::optional<rules::SpinPlan> keyPlan;  // the same for a spin started by a key or a touch

    std::vector<int> sizes;  // rows each position's picture covers (index = position)

    explicit Machine(rules::SlotDefinition d);
    Machine(const Machine&) = delete;  // the plan refers to the definition
    Machine& operator=(const Machine&) = delete;
    [[nodiscard]] const std::string& city() const { return definition.city; }
    [[nodiscard]] std::string strategy() const;  // the player strategy the figures assume
};

// Which draw path the base game takes. Replay is the scene path with every column drawing from
// the game's own reel stream of that column (slot_rules/reel_streams.h).
enum class DrawPath { Fast, Scene, Replay };

struct ChunkTally {
    Tally common;                // spins whose win is the same at every bet level
    std::vector<Tally> byLevel;  // spins with a bet-level prize, one per allowed level
    // Drawn window symbols of regular spins, for comparing the draw paths: count per position.
    std::vector<std::uint64_t> windowSymbols;
    [[nodiscard]] Tally level(size_t i) const;
    void merge(const ChunkTally& o);
};

[[nodiscard]] std::uint64_t chunkSeed(std::uint64_t seed, const std::string& city, std::uint64_t chunk);

[[nodiscard]] ChunkTally runChunk(const Machine& m, std::uint64_t seed, std::uint64_t chunk, std::uint64_t spins,
                                  DrawPath path = DrawPath::Fast);

// The regular spins the game shows on its first visit to the machine with run seed `seed`,
// spun uninterrupted (an autoplay, or with `byKey` a key press after each settle): `each` gets
// every settled window in turn and returns whether to spin on. Features are not played: a
// caller stops at the first spin that wins one.
void replayWindows(const Machine& m, std::uint64_t seed, bool byKey,
                   const std::function<bool(const rules::Window&)>& each);

}  // namespace machine_math
