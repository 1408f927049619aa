#pragma once
// Pictures of the world and city packages (absolute paths in the temporary folder). A picture
// that is missing or can't be read logs one line and stays invisible (still taking touches),
// rather than showing the engine's checker on the map.
#include <string>

#include "engine/display/group.h"
#include "engine/display/image.h"
#include "game/core/appinfo/app_info.h"

namespace game::lobby {

qe::Image* packagePicture(qe::Group& parent, const std::string& path, double width, double height,
                          const std::string& what);

}  // namespace game::lobby
