/*
 * Declares the instrument builders, each returning a new sound by value, and the conversion from
 * note numbers to the frequencies they play.
 */
#pragma once
// Instruments shared by the effects and the music: bells, plucks, thuds, snares, fanfares.
#include <cmath>
#include <vector>

#include "content/common/sound.h"

namespace content::art {

// Note 69 is 440 Hz and each 12 steps double it, so 81 is 880 Hz. Fractions give pitches between
// the keys.
[[nodiscard]] inline double midi(double n) { return 440.0 * std::pow(2.0, (n - 69) / 12); }

[[nodiscard]] common::Sound bell(double f, double seconds, double gain = 1);
[[nodiscard]] common::Sound pluck(double f, double seconds, common::Wave w = common::Wave::Triangle, double gain = 1);
[[nodiscard]] common::Sound click(common::Rng& rng, double seconds, double cutoff);
[[nodiscard]] common::Sound thud(common::Rng& rng, double f0, double f1, double seconds);
[[nodiscard]] common::Sound snare(common::Rng& rng, double gain);
[[nodiscard]] common::Sound kick(double gain);
[[nodiscard]] common::Sound hat(common::Rng& rng, double gain);
// Here and in fanfare the notes are note numbers, while bell, pluck and thud take hertz.
[[nodiscard]] common::Sound arpeggio(const std::vector<double>& notes, double step, double noteLen, double gain = 0.6);
[[nodiscard]] common::Sound fanfare(common::Rng& rng, const std::vector<double>& notes, double step, bool big);
[[nodiscard]] common::Sound drumroll(common::Rng& rng, double seconds, double startRate, double endRate);
[[nodiscard]] common::Sound rumble(common::Rng& rng, double seconds, double cutoff);

}  // namespace content::art
