#pragma once
// Writes one picture at 1x and "@2x": name.png and name@2x.png (or .jpg), drawn by the same
// function at scale 1 and 2 in points, so both are crisp. The drawing function gets a fresh Rng
// stream for the picture's name (identical for both scales, so they show the same thing).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "content/common/canvas.h"
#include "content/common/rng.h"

namespace content::common {

using DrawFn = std::function<void(Canvas&, Rng&)>;

// `relPath` like "bonus/pickone/bg.jpg"; the extension picks the format. Returns false on failure.
bool writePicture(const std::filesystem::path& root, const std::string& relPath, double widthPoints,
                  double heightPoints, std::uint64_t seed, const DrawFn& draw);

// "a/b.png" -> "a/b@2x.png"
[[nodiscard]] std::string twinName(const std::string& relPath);

}  // namespace content::common
