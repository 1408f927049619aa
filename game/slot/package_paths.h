#pragma once
// Where the pictures of the machine package lie: `slot_path` inside the temporary folder.
#include <filesystem>
#include <string>

#include "game/slot_rules/slot_definition.h"

namespace game::slot {

// temporary / slot_path / name.
[[nodiscard]] inline std::string packageFile(const std::filesystem::path& temporary,
                                             const slot_rules::SlotDefinition& definition, const std::string& name) {
    return (temporary / definition.slot_path / name).string();
}

// The picture of a symbol: temporary / slot_path / "pics/" + filename + ".png".
[[nodiscard]] inline std::string symbolFile(const std::filesystem::path& temporary,
                                            const slot_rules::SlotDefinition& definition, int position) {
    return packageFile(temporary, definition, "pics/" + definition.symbol(position).filename + ".png");
}

}  // namespace game::slot
