/*
 * Loads the machine definition the rules tests share and edits its JSON into variants for them.
 */
#include "tests/game/slot_rules/fixture.h"

#include <fstream>

#include <gtest/gtest.h>

namespace game::slot_rules::test {

nlohmann::json parisJson() {
    std::ifstream in(std::string(SLOT_RULES_FIXTURES) + "/paris.json");
    return nlohmann::json::parse(in);
}

SlotDefinition paris() {
    DefinitionResult r = loadDefinition(parisJson());
    for (const auto& e : r.errors) ADD_FAILURE() << e;
    // ADD_FAILURE records a failure and goes on, so an empty definition must not be dereferenced
    // below.
    if (!r.definition) return {};
    return *r.definition;
}

nlohmann::json with(nlohmann::json entry, const std::string& pointer, const nlohmann::json& value) {
    entry[nlohmann::json::json_pointer(pointer)] = value;
    return entry;
}

nlohmann::json without(nlohmann::json entry, const std::string& pointer) {
    const nlohmann::json::json_pointer p(pointer);
    // Erasing goes through the parent: an array takes a numeric index, so the pointer's last part
    // is converted, while an object takes it as a key.
    auto& parent = entry[p.parent_pointer()];
    if (parent.is_array()) parent.erase(static_cast<size_t>(std::stoul(p.back())));
    else parent.erase(p.back());
    return entry;
}

std::string joined(const std::vector<std::string>& errors) {
    std::string s;
    for (const auto& e : errors) s += e + "\n";
    return s;
}

}  // namespace game::slot_rules::test
