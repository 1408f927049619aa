#pragma once
// Mono sound buffers at 44100 Hz and the small synthesiser the content's effects are made with.
//   Sound                 float samples in -1..1
//   tone / noise          oscillators (sine, square, saw, triangle) with a frequency glide; white noise
//   envelope / decay      attack-hold-release shaping; exponential decay
//   lowpass / highpass    one-pole filters (cutoff in Hz)
//   mixInto               adds one sound into another at an offset (seconds) and gain
//   normalize / fadeEdges levels the peak; short fades against clicks
//   writeSound            .wav (16-bit PCM) or .mp3 (MPEG layer III) chosen by the extension
#include <filesystem>
#include <vector>

#include "content/common/rng.h"

namespace content::common {

constexpr int kSampleRate = 44100;

struct Sound {
    std::vector<float> samples;
    [[nodiscard]] double seconds() const { return static_cast<double>(samples.size()) / kSampleRate; }
};

enum class Wave { Sine, Square, Saw, Triangle };

[[nodiscard]] Sound silence(double seconds);
[[nodiscard]] Sound tone(double seconds, double freqStart, double freqEnd, Wave wave = Wave::Sine, double gain = 1.0);
[[nodiscard]] Sound noise(double seconds, Rng& rng, double gain = 1.0);

void envelope(Sound& s, double attack, double release);  // linear in, linear out (seconds)
void decay(Sound& s, double halfLife);                    // exponential, seconds to half level
void lowpass(Sound& s, double cutoffHz);
void highpass(Sound& s, double cutoffHz);
void mixInto(Sound& into, const Sound& s, double atSeconds, double gain = 1.0);  // grows `into` as needed
void normalize(Sound& s, double peak = 0.89);
void fadeEdges(Sound& s, double seconds = 0.003);
void gainBy(Sound& s, double gain);

// Returns false after logging one line naming the file.
bool writeSound(const Sound& s, const std::filesystem::path& file);
// Reads any file libsndfile can decode, mixed down to mono; empty when unreadable.
[[nodiscard]] Sound readSound(const std::filesystem::path& file);

}  // namespace content::common
