#pragma once
// What a settled spin showed and paid, as one JSON record: the game logs it ("spinSettled" in
// --log-events) and the machine math's replay prints the same record, so the two compare field
// by field.
//   window:    per column 1..5, the symbol filenames from the top row down ("" for an empty row)
//   lineWins:  {line (1-based payline), count, symbol, pay}, in the evaluation's order
//   lineTotal: the coins the paylines pay at `bet`
//   feature:   "none", "bonus" or "scatter", with featureAmount (the symbols that won it)
#include <string_view>

#include <nlohmann/json.hpp>

#include "game/slot_rules/line_evaluator.h"
#include "game/slot_rules/slot_definition.h"

namespace game::slot_rules {

[[nodiscard]] nlohmann::json spinRecord(const SlotDefinition& definition, const Window& window,
                                        const Evaluation& evaluation, int betLevel, double bet,
                                        std::string_view mode);

}  // namespace game::slot_rules
