#pragma once
// The app's sound effects, voices and music loops, made from the synthesiser and espeak-ng.
#include <cstdint>
#include <string>

#include "content/common/sound.h"

namespace content::art {

// `name` is the path below sfx/ ("button.wav", "voices/wow.mp3", "music/bonus1.mp3").
// Unknown names give a short soft tone (and a logged line), never a crash.
[[nodiscard]] common::Sound makeSound(const std::string& name, std::uint64_t seed);

// The words of each voice file ("voices/wow.mp3" -> "Wow!"); empty for other names.
[[nodiscard]] std::string voiceWords(const std::string& name);

// A seamless music loop built from whole bars ("music/bonus1.mp3", "music/scatter1.mp3").
[[nodiscard]] common::Sound makeMusicLoop(const std::string& name, common::Rng& rng);

}  // namespace content::art
