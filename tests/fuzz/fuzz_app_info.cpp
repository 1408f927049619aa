// The server's "get_app_info" answer as the game reads it: the bounded parse, the typed
// record with its refusals, and the cache the game keeps of an adopted record.
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string_view>

#include "codec/json_read.h"
#include "game/core/appinfo/app_info.h"
#include "game/core/records/save_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view answer(reinterpret_cast<const char*>(data), size);
    const nlohmann::json raw = codec::parseJson(answer, codec::kMaxJsonDepth - 1);
    if (raw.is_discarded()) return 0;
    const game::appinfo::ParseResult parsed = game::appinfo::parseAppInfo(raw);
    if (parsed.info.has_value() == !parsed.error.empty()) std::abort();  // exactly one of the two
    if (!parsed.info) return 0;
    for (const auto& world : parsed.info->worlds) {
        if (!game::appinfo::safeName(world.world)) std::abort();
        for (const auto& level : world.levels)
            if (!game::appinfo::safeName(level.city) || level.slot_path.find("..") != std::string::npos) std::abort();
    }
    // Adopted records go into the install file and must come back from it.
    std::mt19937_64 rng(size);
    const nlohmann::json install = {{"appInfo", raw}};
    if (!game::records::decodeRecord(game::records::encodeRecord(install, rng))) std::abort();
    return 0;
}
