#pragma once
// Writes the zip packages the game downloads. Each package is drawn into its own staging folder
// and zipped in a fixed order, folders before what they contain, so the game's installer (which
// creates one folder level per entry) can unpack it.
#include <cstdint>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "content/data/catalog.h"

namespace content::data {

// outDir/worlds/NAME.zip
bool writeWorldPackage(const WorldSpec& world, const nlohmann::json& worldEntry, const std::filesystem::path& staging,
                       const std::filesystem::path& outDir, std::uint64_t seed);
// outDir/slots/CITY.zip
bool writeMachinePackage(const CitySpec& city, const nlohmann::json& levelEntry, const std::filesystem::path& staging,
                         const std::filesystem::path& outDir, std::uint64_t seed);
// outDir/alert/<announcement image> and outDir/Icon.png
bool writeAnnouncement(const std::filesystem::path& outDir, std::uint64_t seed);
bool writeIcon(const std::filesystem::path& outDir, std::uint64_t seed);

// Zips every file below `folder` into `zipFile`: entries sorted by path, each folder entry
// ("pics/") before the first file inside it.
bool zipFolder(const std::filesystem::path& folder, const std::filesystem::path& zipFile);

}  // namespace content::data
