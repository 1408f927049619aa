#pragma once
// The constraints a slot definition must meet before a machine can open: every broken one is
// reported as a message naming the machine and the field, e.g.
//   "Paris: odds.references has no 0"
//   "Paris: pays is missing 7.7.7.7."
//   "Paris: machineOptions.spinSpeed 7 does not divide picsSize + spaceY = 105"
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/slot_rules/slot_definition.h"

namespace game::slot_rules {

// Limits that keep a definition within what the reels and the screen can hold.
inline constexpr int kMaxRows = 9;        // one digit per column in a payline picture name
inline constexpr int kColumns = 5;        // payline evaluation reads columns 1 to 5
inline constexpr int kCellsPerColumn = 12;
inline constexpr int kMaxSymbols = 100;
inline constexpr int kMaxLines = 100;
inline constexpr double kMaxPoints = 10000;     // any size or position, in points
inline constexpr double kMaxTimeMs = 3600000;   // any delay or duration
inline constexpr double kMaxPay = 1e6;          // a pay multiplier

// Every broken constraint of a typed definition; empty when the machine can run.
[[nodiscard]] std::vector<std::string> checkDefinition(const SlotDefinition& definition);

// Type errors of the entry, or, when it reads cleanly, its broken constraints.
[[nodiscard]] std::vector<std::string> checkDefinition(const nlohmann::json& entry);

// A name that can go into a file path inside the package: no folder separators, no "..",
// no control characters, not empty.
[[nodiscard]] bool isSafeFileName(const std::string& name);

}  // namespace game::slot_rules
