// Music loops: whole bars of drums, bass, chords and a melody. Notes that ring past the end of the
// loop wrap round to its start, so the last sample flows into the first.
#include <cstdio>

#include "content/art/sounds.h"
#include "content/art/synth_parts.h"

namespace content::art {

using namespace common;

namespace {

// Adds `s` at `at` seconds into a loop of fixed length, wrapping past the end.
void mixWrapped(Sound& loop, const Sound& s, double at, double gain) {
    const std::size_t n = loop.samples.size();
    const auto off = static_cast<std::size_t>(at * kSampleRate);
    for (std::size_t i = 0; i < s.samples.size(); ++i) loop.samples[(off + i) % n] += static_cast<float>(s.samples[i] * gain);
}

struct Tune {
    double bpm;
    std::vector<std::vector<double>> chords;  // one chord (midi notes) per bar
    int root;                                  // melody scale root
    bool driving;                              // straight eighths vs. swinging feel
};

}  // namespace

Sound makeMusicLoop(const std::string& name, Rng& rng) {
    Tune tune = name == "music/bonus1.mp3"
                    ? Tune{128, {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}}, 69, true}   // Am F C G
                    : Tune{112, {{60, 64, 67}, {57, 60, 64}, {62, 65, 69}, {55, 59, 62}}, 72, false};  // C Am Dm G
    if (name != "music/bonus1.mp3" && name != "music/scatter1.mp3")
        std::fprintf(stderr, "quellaro-content: no tune named %s; using the scatter tune\n", name.c_str());
    const double beat = 60.0 / tune.bpm, bar = 4 * beat;
    const int bars = 8;
    Sound loop = silence(bars * bar);
    const int scale[] = {0, 2, 4, 7, 9, 12, 14, 16};  // major pentatonic-ish, bright
    for (int b = 0; b < bars; ++b) {
        const auto& chord = tune.chords[static_cast<std::size_t>(b) % tune.chords.size()];
        const double t0 = b * bar;
        for (int q = 0; q < 4; ++q) {  // drums
            mixWrapped(loop, kick(0.9), t0 + q * beat, 1);
            if (q % 2 == 1) mixWrapped(loop, snare(rng, 0.6), t0 + q * beat, 0.8);
            for (int e = 0; e < 2; ++e) mixWrapped(loop, hat(rng, 0.5), t0 + q * beat + e * beat / 2, 0.5);
        }
        for (int e = 0; e < 8; ++e) {  // bass in eighths (or a swung pattern)
            if (!tune.driving && (e % 4 == 1)) continue;
            Sound bass = pluck(midi(chord[0] - 24 + ((e % 4 == 3) ? 7 : 0)), beat * 0.6, Wave::Saw, 0.5);
            lowpass(bass, 700);
            mixWrapped(loop, bass, t0 + e * beat / 2, 0.9);
        }
        for (double n : chord) {  // pad chord for the whole bar
            Sound pad = tone(bar, midi(n), midi(n), Wave::Triangle, 0.12);
            envelope(pad, 0.08, 0.3);
            mixWrapped(loop, pad, t0, 1);
        }
        for (int e = 0; e < 8; ++e) {  // melody: a seeded walk over the scale
            if (rng.chance(0.3)) continue;
            const double note = tune.root + scale[rng.integer(0, 7)];
            mixWrapped(loop, bell(midi(note), beat * 1.5, 0.25), t0 + e * beat / 2, 1);
        }
    }
    normalize(loop, 0.8);
    return loop;
}

}  // namespace content::art
