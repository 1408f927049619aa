// One machine definition (a city entry of the app-info record): the typed reader and the
// checker of the constraints between its fields. A definition is given only with no errors.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "codec/json_read.h"
#include "game/slot_rules/definition_check.h"
#include "game/slot_rules/slot_definition.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const nlohmann::json entry = codec::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (entry.is_discarded()) return 0;
    const auto parsed = game::slot_rules::parseDefinition(entry);
    if (parsed.ok() != parsed.errors.empty()) std::abort();
    if (parsed.ok()) (void)game::slot_rules::checkDefinition(*parsed.definition);
    const auto loaded = game::slot_rules::loadDefinition(entry);
    if (loaded.ok() != loaded.errors.empty()) std::abort();
    if (loaded.ok() && !game::slot_rules::checkDefinition(*loaded.definition).empty()) std::abort();
    (void)game::slot_rules::machineName(entry);
    return 0;
}
