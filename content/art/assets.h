#pragma once
// Builds the app's own resources (pictures at 1x and @2x, sounds, fonts, manifest.json) into a
// folder, and the review contact sheet.
#include <cstdint>
#include <filesystem>
#include <string>

namespace content::art {

// Returns false when any file could not be made (each failure is logged).
bool buildAssets(const std::filesystem::path& assetsDir, std::uint64_t seed);

// One PNG with every app picture of `assetsDir` and every picture of one machine package
// (`city`, or the first city of the built record when empty) found under `serverDir`.
bool makeContactSheet(const std::filesystem::path& assetsDir, const std::filesystem::path& serverDir,
                      const std::string& city, const std::filesystem::path& outFile);

}  // namespace content::art
