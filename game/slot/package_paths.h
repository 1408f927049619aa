#pragma once
// Where the pictures of the machine package lie: `slot_path` inside the temporary folder.
#include <filesystem>
#include <string>

#include "game/core/app_access.h"
#include "game/slot_rules/slot_definition.h"

namespace game::slot {

// tempDir / slot_path / name.
[[nodiscard]] inline std::string packageFile(const slot_rules::SlotDefinition& definition, const std::string& name) {
    return (std::filesystem::path(app().tempDir) / definition.slot_path / name).string();
}

// The picture of a symbol: tempDir / slot_path / "pics/" + filename + ".png".
[[nodiscard]] inline std::string symbolFile(const slot_rules::SlotDefinition& definition, int position) {
    return packageFile(definition, "pics/" + definition.symbol(position).filename + ".png");
}

}  // namespace game::slot
