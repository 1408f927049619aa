/*
 * Makes an image from a package's picture file and hides the placeholder when the file can't be
 * used.
 */
#include "game/lobby/map_pictures.h"

#include "engine/core/log.h"
#include "engine/display/factory.h"

namespace game::lobby {

qe::Image* packagePicture(qe::Group& parent, const std::string& path, double width, double height,
                          const std::string& what) {
    qe::Image* image = qe::newImage(parent, path, static_cast<float>(width), static_cast<float>(height));
    if (image->isPlaceholder()) {
        qe::log::warn("lobby: " + what + ": the picture \"" + path + "\" is missing or broken; left out");
        image->isVisible = false;
        // Set explicitly, since the image is invisible but should still receive touches.
        image->isHitTestable = true;
    }
    return image;
}

}  // namespace game::lobby
