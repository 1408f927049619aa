/*
 * Converts modes to and from their names and changes the mode stack, whose bottom regular entry is
 * never removed, so current() has an entry to read.
 */
#include "game/slot_rules/game_modes.h"

namespace game::slot_rules {

std::string_view modeName(Mode mode) {
    switch (mode) {
    case Mode::Regular: return "regular";
    case Mode::Bonus: return "bonus";
    case Mode::Scatter: return "scatter";
    }
    return "regular";
}

std::optional<Mode> modeOfName(std::string_view name) {
    if (name == "regular") return Mode::Regular;
    if (name == "bonus") return Mode::Bonus;
    if (name == "scatter") return Mode::Scatter;
    return std::nullopt;
}

bool ModeStack::pushWon(Mode mode) {
    // With {regular, bonus}, another bonus returns false, while a scatter gives {regular, bonus,
    // scatter}.
    if (mode == Mode::Regular || current() == mode) return false;
    modes_.push_back(mode);
    return true;
}

void ModeStack::pop() {
    if (modes_.size() > 1) modes_.pop_back();
}

}  // namespace game::slot_rules
