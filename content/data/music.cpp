// Theme music of worlds and machines: a short chord loop (bass, pads, arpeggio, a soft beat).
// Every note ends inside the loop, so it repeats without a click.
#include <array>
#include <cmath>

#include "content/data/art.h"

namespace content::data::art {
namespace {

using common::Sound;
using common::Wave;

double freq(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

Sound note(double seconds, double f, Wave wave, double gain, double attack, double release) {
    Sound s = common::tone(seconds, f, f, wave, gain);
    common::envelope(s, attack, release);
    return s;
}

}  // namespace

Sound themeMusic(std::uint64_t seed, const std::string& name, int mood) {
    auto rng = common::Rng::forName(seed, "music/" + name);
    // Chord roots (semitones from A4) and whether each chord is minor, per mood.
    static const std::array<std::array<int, 4>, 4> roots = {{{-9, -4, -2, -9}, {0, -7, -5, 0}, {-4, -2, -9, -7}, {-7, -2, -4, -9}}};
    static const std::array<std::array<bool, 4>, 4> minor = {{{false, false, false, false}, {true, true, false, true},
                                                              {false, false, true, true}, {true, false, false, true}}};
    const std::array<double, 4> tempos = {124, 104, 116, 96};
    const int m = ((mood % 4) + 4) % 4;
    const double beat = 60.0 / tempos[m];
    const int beatsPerChord = 4;
    const double length = beat * beatsPerChord * 8;  // two rounds of the progression

    Sound out = common::silence(length);
    for (int bar = 0; bar < 8; ++bar) {
        const int root = roots[m][bar % 4];
        const int third = minor[m][bar % 4] ? 3 : 4;
        const double t0 = bar * beat * beatsPerChord;
        const double chordLen = beat * beatsPerChord;
        // Pad: the triad an octave below A4, soft triangle waves.
        for (int interval : {0, third, 7})
            common::mixInto(out, note(chordLen * 0.98, freq(root + interval - 12), Wave::Triangle, 0.10, 0.15, 0.4), t0);
        // Bass on beats 1 and 3.
        for (int b = 0; b < beatsPerChord; b += 2)
            common::mixInto(out, note(beat * 0.9, freq(root - 24), Wave::Sine, 0.35, 0.01, 0.2), t0 + b * beat);
        // Arpeggio in eighths with a little variation from the seed.
        const std::array<int, 4> pattern = {0, third, 7, 12};
        for (int k = 0; k < beatsPerChord * 2; ++k) {
            const int step = pattern[(k + (rng.chance(0.2) ? 1 : 0)) % 4];
            common::mixInto(out, note(beat * 0.45, freq(root + step), Wave::Square, 0.045, 0.005, 0.15), t0 + k * beat / 2);
        }
        // Soft kick and hat.
        for (int b = 0; b < beatsPerChord; ++b) {
            Sound kick = common::tone(0.18, 110, 45, Wave::Sine, 0.4);
            common::decay(kick, 0.05);
            common::fadeEdges(kick);
            common::mixInto(out, kick, t0 + b * beat);
            Sound hat = common::noise(0.05, rng, 0.08);
            common::highpass(hat, 6000);
            common::decay(hat, 0.015);
            common::fadeEdges(hat);
            common::mixInto(out, hat, t0 + b * beat + beat / 2);
        }
    }
    out.samples.resize(static_cast<std::size_t>(length * common::kSampleRate));
    common::normalize(out, 0.8);
    return out;
}

}  // namespace content::data::art
