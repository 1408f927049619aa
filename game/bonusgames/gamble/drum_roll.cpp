#include "game/bonusgames/gamble/drum_roll.h"

#include "game/core/audio/sounds.h"

namespace game::gamble {

void DrumRoll::start() {
    state_->keepLooping = true;
    std::weak_ptr<State> weak = state_;
    sounds::Sounds* player = sounds_;
    sounds::PlayOptions options;
    // Called only when the opening roll played to its end, never after stop().
    options.onComplete = [weak, player] {
        auto s = weak.lock();
        if (!s || !s->keepLooping) return;
        sounds::PlayOptions loop;
        loop.loops = -1;
        s->channel = player->playSound("drumroll", std::move(loop));
    };
    state_->channel = sounds_->playSound("drumroll_start", std::move(options));
}

void DrumRoll::stop() {
    state_->keepLooping = false;
    sounds_->stopSound(state_->channel);
    state_->channel.reset();
}

}  // namespace game::gamble
