#pragma once
// Where pictures and fonts come from, and the content scale they are prepared at.
// The App sets these once at start-up; tests set them directly.
#include <string>

namespace qe {

struct Resources {
    std::string assetsDir = ".";  // relative picture and font paths start here
    int contentScale = 1;  // 2 prefers "name@2x.png" and renders text at double size
    std::string fallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
};

Resources& resources();

// An absolute path stays; a relative one is taken inside the assets folder.
[[nodiscard]] std::string resolveAssetPath(const std::string& path);

// At content scale 2, "dir/name@2x.ext" when that file exists (factor 2), else the path itself
// (factor 1).
struct ScaledPath {
    std::string path;
    int factor = 1;
};
[[nodiscard]] ScaledPath pickScaledVariant(const std::string& path, int contentScale);

// The file an Image made from `path` reads at the current content scale (for decoding it ahead).
[[nodiscard]] std::string pictureFile(const std::string& path);

}  // namespace qe
