#pragma once
// Builds the game server's content folder: app_info.json, worlds/NAME.zip, slots/CITY.zip,
// alert/FILE and Icon.png. Deterministic for a given seed.
#include <cstdint>
#include <filesystem>

namespace content::data {

void buildServerContent(const std::filesystem::path& outDir, std::uint64_t seed);

}  // namespace content::data
