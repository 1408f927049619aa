#pragma once
// Builds the game server's content folder: app_info.json, worlds/NAME.zip, slots/CITY.zip,
// alert/FILE and Icon.png. Deterministic for a given seed. Returns false, with a message on
// standard error, when the math gate refuses a machine or the folder can't be made.
#include <cstdint>
#include <filesystem>

#include "content/data/app_info.h"

namespace content::data {

[[nodiscard]] bool buildServerContent(const std::filesystem::path& outDir, std::uint64_t seed, const MathGate& gate = {});

}  // namespace content::data
