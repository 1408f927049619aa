#pragma once
// How a stand-in puts a question to the player: a dialog with a title, a message and buttons,
// answering the pressed button's number (from 1). Boot connects it to the game's alerts; tests
// answer directly.
#include <functional>
#include <string>
#include <vector>

namespace game::standins {

using Ask = std::function<void(const std::string& title, const std::string& message,
                               const std::vector<std::string>& buttons, std::function<void(int index)> answer)>;

}  // namespace game::standins
