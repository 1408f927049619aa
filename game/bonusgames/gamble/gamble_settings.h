#pragma once
// What the gamble games read from the machine being played (`slot_array` of globals): the
// pause after a pick's result and the card back picture of the machine's package.
#include <filesystem>
#include <string>

namespace game {
struct Globals;
}

namespace game::gamble {

struct GambleSettings {
    double delayBetweenPlaysMs = 1000;  // `gambleDelayBetweenPlays` of `machineOptions`
    std::string cardBack;               // tempDir / slot_path / "gamble_button.png"
};

// A missing or unusable value is one log line and the default (a card back that can't be
// found shows the engine's placeholder).
// `globals` names the machine; its package lies in `temporary`.
[[nodiscard]] GambleSettings readGambleSettings(const Globals& globals, const std::filesystem::path& temporary);

// The app's own pictures of the card game.
[[nodiscard]] std::string gambleAsset(const std::string& name);

}  // namespace game::gamble
