// A save file as it lies on disk: decoding, the typed player and install records, and writing
// them back. Whatever decodes must encode, and decode again to the same record.
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string_view>

#include "game/core/records/player_record.h"
#include "game/core/records/save_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    const auto record = game::records::decodeRecord(file);
    if (!record) return 0;
    std::mt19937_64 rng(size);
    const auto again = game::records::decodeRecord(game::records::encodeRecord(*record, rng));
    if (!again || *again != *record) std::abort();
    const nlohmann::json player = game::playerToJson(game::playerFromJson(*record));
    const nlohmann::json install = game::installToJson(game::installFromJson(*record));
    if (!game::records::decodeRecord(game::records::encodeRecord(player, rng))) std::abort();
    if (!game::records::decodeRecord(game::records::encodeRecord(install, rng))) std::abort();
    return 0;
}
