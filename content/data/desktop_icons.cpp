/*
 * Draws the game's icon afresh for each size in kDesktopIconSizes and saves it in an icon theme's
 * folder layout. A size that fails is reported and the rest are still tried.
 */
#include "content/data/desktop_icons.h"

#include <cstdio>
#include <string>

#include "content/common/canvas.h"
#include "content/common/image_io.h"
#include "content/data/art.h"

namespace content::data {

bool writeDesktopIcons(const std::filesystem::path& outDir) {
    bool ok = true;
    for (int size : kDesktopIconSizes) {
        const std::string dim = std::to_string(size) + "x" + std::to_string(size);
        const auto dir = outDir / "icons" / "hicolor" / dim / "apps";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        // The art is drawn in 512 points; the scale makes it exactly `size` pixels.
        common::Canvas canvas(512, 512, size / 512.0);
        art::icon(canvas);
        // A folder error is tested first, so no write is attempted then. A folder that already
        // exists isn't an error.
        if (ec || !common::writePng(canvas.surface(), dir / "quellaro.png")) {
            std::fprintf(stderr, "quellaro-content: can't write the %s desktop icon in %s\n", dim.c_str(),
                         dir.string().c_str());
            ok = false;
        }
    }
    return ok;
}

}  // namespace content::data
