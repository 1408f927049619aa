#pragma once
// The drum roll under a gamble deal: "drumroll_start" once, then "drumroll" looped for as long
// as the keep-looping flag stays set. The sound being played is held so a pick can stop it.
#include <memory>
#include <optional>

namespace game::sounds {
class Sounds;
}

namespace game::gamble {

class DrumRoll {
public:
    explicit DrumRoll(sounds::Sounds& sounds) : sounds_(&sounds) {}

    // Sets the keep-looping flag and plays the opening roll.
    void start();
    // Clears the flag and stops whatever part of the roll plays.
    void stop();
    // Started and not stopped since.
    [[nodiscard]] bool isRunning() const { return state_->keepLooping; }
    // The channel of the roll's sound while one plays (for tests).
    [[nodiscard]] std::optional<int> channel() const { return state_->channel; }

private:
    struct State {
        bool keepLooping = false;
        std::optional<int> channel;
    };
    sounds::Sounds* sounds_;
    // Shared with the sound's completion, which must not outlive the game that started it.
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace game::gamble
