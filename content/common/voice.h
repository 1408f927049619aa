#pragma once
// Speech through libespeak-ng in synchronous mode, collected into a Sound at 44100 Hz.
// espeak-ng keeps global state, so calls are serialised inside; safe to call from any thread.
#include <string>

#include "content/common/sound.h"

namespace content::common {

struct VoiceStyle {
    int rate = 150;   // words per minute
    int pitch = 50;   // 0..100
    int range = 80;   // pitch range 0..100
    std::string voice = "en-us";
};

// Empty sound (after logging one line) when espeak-ng can't start.
[[nodiscard]] Sound speak(const std::string& text, const VoiceStyle& style = {});
// Releases espeak-ng; call once at the end of the program.
void shutdownVoices();

}  // namespace content::common
