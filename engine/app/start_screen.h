#pragma once
// The engine's own title card: shown until the game's boot takes over.
#include <string>

namespace qe {

class Group;

// Fills `parent` with the card. `font` is a font file (missing: the fallback font).
void buildStartScreen(Group& parent, const std::string& font, const std::string& version);

}  // namespace qe
