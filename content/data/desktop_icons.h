#pragma once
// The desktop icon of the game at the sizes a desktop's icon theme looks for:
// DIR/icons/hicolor/NxN/apps/quellaro.png, drawn from the same art as the server's Icon.png.
#include <filesystem>

namespace content::data {

inline constexpr int kDesktopIconSizes[] = {16, 32, 48, 64, 128, 256, 512};

// Returns false (after one line on stderr) when a picture can't be written.
bool writeDesktopIcons(const std::filesystem::path& outDir);

}  // namespace content::data
