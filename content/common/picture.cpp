/*
 * Renders a picture twice, at scale 1 and 2, and hands each canvas to the PNG or JPEG writer.
 */
#include "content/common/picture.h"

#include "content/common/image_io.h"

namespace content::common {

std::string twinName(const std::string& relPath) {
    const auto dot = relPath.rfind('.');
    if (dot == std::string::npos) return relPath + "@2x";
    return relPath.substr(0, dot) + "@2x" + relPath.substr(dot);
}

bool writePicture(const std::filesystem::path& root, const std::string& relPath, double widthPoints,
                  double heightPoints, std::uint64_t seed, const DrawFn& draw) {
    const bool jpeg = relPath.size() > 4 && relPath.substr(relPath.size() - 4) == ".jpg";
    bool ok = true;
    for (double scale : {1.0, 2.0}) {
        Canvas canvas(widthPoints, heightPoints, scale);
        // Rebuilt for each scale from relPath, not from the twin's name, so both passes draw the
        // same random numbers.
        Rng rng = Rng::forName(seed, relPath);
        draw(canvas, rng);
        const auto file = root / (scale == 1.0 ? relPath : twinName(relPath));
        // The write stands before `&& ok`, so a failed 1x file doesn't skip the 2x one.
        ok = (jpeg ? writeJpeg(canvas.surface(), file) : writePng(canvas.surface(), file)) && ok;
    }
    return ok;
}

}  // namespace content::common
