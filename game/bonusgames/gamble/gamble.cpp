#include "game/bonusgames/gamble/gamble.h"

namespace game::gamble {

qe::Group* makeDouble(const std::string&, const std::string&, double) { return nullptr; }

}  // namespace game::gamble
