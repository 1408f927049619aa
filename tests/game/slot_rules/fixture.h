#pragma once
// The valid machine of fixtures/paris.json and small helpers shared by the rules tests.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/slot_rules/slot_definition.h"

namespace game::slot_rules::test {

// Positions of the fixture's symbols in `pics`.
enum Pos : int {
    Cherry = 1,  // index 1
    Lemon,       // index 2
    Bell,        // index 3
    Seven,       // index 7
    Wild,        // index 9
    Scatter,
    Bonus,
    Ruby,
    Tower,       // index 5, two rows tall
};

[[nodiscard]] nlohmann::json parisJson();
[[nodiscard]] SlotDefinition paris();  // parsed and checked; fails the test otherwise

// Replaces the value at a JSON pointer ("/machineOptions/spinSpeed"), or removes it when
// `value` is discarded.
[[nodiscard]] nlohmann::json with(nlohmann::json entry, const std::string& pointer, const nlohmann::json& value);
[[nodiscard]] nlohmann::json without(nlohmann::json entry, const std::string& pointer);

// The errors one per line, for a failure message.
[[nodiscard]] std::string joined(const std::vector<std::string>& errors);

}  // namespace game::slot_rules::test
