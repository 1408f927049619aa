#pragma once
// What the feature modes and the scatter pick game change outside themselves, each on the
// state's owner: the scene's mode stack and `winAmount`, its win box, broadcast line and win
// groups, and the controls' gamble buttons. The scene fills it with its own commands.
#include <functional>
#include <string>

#include "game/slot_rules/game_modes.h"

namespace game::slot {

struct ModeCommands {
    std::function<void(slot_rules::Mode mode)> pushWonMode;  // a feature is won on top
    std::function<void()> popMode;  // a feature is over
    std::function<void(double coins)> addWinAmount;  // `winAmount` of gVariables
    std::function<void(double target, bool sound)> showWinAmount;  // the win box counts
    std::function<void(const std::string& text)> showTopText;  // the broadcast line
    std::function<void()> showGambleButtons;
    std::function<void()> clearWins;
};

}  // namespace game::slot
