/*
 * Builds each instrument as a fresh sound from tones and noise, which are then filtered, faded and
 * mixed. The single hits are the building blocks; the arpeggio, fanfare and drumroll place them,
 * or similar layers, along a time line with mixInto. The parts that use noise take the caller's
 * random generator and advance it, so the order of calls affects the result.
 */
#include "content/art/synth_parts.h"

namespace content::art {

using namespace common;

Sound bell(double f, double seconds, double gain) {
    Sound s = silence(seconds);
    const std::pair<double, double> partials[] = {{1, 1}, {2.0, 0.5}, {3.01, 0.3}, {4.2, 0.2}, {5.4, 0.1}};
    for (auto [m, a] : partials) {
        // Leaves out partials above 18 kHz. For f = 4000 the one at 4.2 f (16800 Hz) stays and the
        // one at 5.4 f (21600 Hz) is dropped.
        if (f * m > 18000) continue;
        Sound p = tone(seconds, f * m, f * m);
        // Higher partials get a proportionally smaller decay value, so the ring starts bright and
        // mellows.
        decay(p, seconds * 0.25 / m);
        mixInto(s, p, 0, a * gain);
    }
    fadeEdges(s, 0.002);
    return s;
}

Sound pluck(double f, double seconds, Wave w, double gain) {
    Sound s = tone(seconds, f, f, w, gain);
    decay(s, seconds * 0.2);
    fadeEdges(s, 0.002);
    return s;
}

Sound click(Rng& rng, double seconds, double cutoff) {
    Sound s = noise(seconds, rng);
    highpass(s, cutoff);
    decay(s, seconds * 0.15);
    return s;
}

Sound thud(Rng& rng, double f0, double f1, double seconds) {
    Sound s = tone(seconds, f0, f1);
    decay(s, seconds * 0.2);
    // A short burst of dull noise at the start adds the sound of the impact to the gliding tone.
    Sound n = noise(seconds * 0.3, rng);
    lowpass(n, 900);
    decay(n, 0.01);
    mixInto(s, n, 0, 0.6);
    fadeEdges(s, 0.002);
    return s;
}

Sound snare(Rng& rng, double gain) {
    Sound s = noise(0.12, rng, gain);
    highpass(s, 1500);
    decay(s, 0.025);
    mixInto(s, pluck(190, 0.1, Wave::Sine), 0, gain * 0.4);
    return s;
}

Sound kick(double gain) {
    Sound s = tone(0.25, 120, 45, Wave::Sine, gain);
    decay(s, 0.06);
    fadeEdges(s, 0.002);
    return s;
}

Sound hat(Rng& rng, double gain) {
    Sound s = noise(0.05, rng, gain);
    highpass(s, 7000);
    decay(s, 0.01);
    return s;
}

Sound arpeggio(const std::vector<double>& notes, double step, double noteLen, double gain) {
    Sound s;
    for (std::size_t i = 0; i < notes.size(); ++i) mixInto(s, bell(midi(notes[i]), noteLen), static_cast<double>(i) * step, gain);
    return s;
}

Sound fanfare(Rng& rng, const std::vector<double>& notes, double step, bool big) {
    Sound s;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        Sound brass = tone(step * 1.6, midi(notes[i]), midi(notes[i]), Wave::Saw, 0.35);
        lowpass(brass, 2500);
        envelope(brass, 0.01, step * 0.8);
        mixInto(s, brass, static_cast<double>(i) * step);
        mixInto(s, bell(midi(notes[i] + 12), step * 2), static_cast<double>(i) * step, 0.3);
    }
    const double end = static_cast<double>(notes.size()) * step;
    const double chordLen = big ? 1.4 : 0.8;
    // The closing chord stands on the last note and the notes 5, 8 and 12 semitones below it: 72
    // gives 72, 67, 64 and 60, a C major chord. The list must therefore hold at least one note.
    for (double n : {notes.back(), notes.back() - 5, notes.back() - 8, notes.back() - 12}) {
        Sound ch = tone(chordLen, midi(n), midi(n), Wave::Saw, 0.22);
        lowpass(ch, 3000);
        envelope(ch, 0.02, chordLen * 0.7);
        mixInto(s, ch, end);
    }
    Sound cym = noise(chordLen, rng, 0.3);
    highpass(cym, 5000);
    decay(cym, chordLen * 0.3);
    mixInto(s, cym, end);
    return s;
}

Sound drumroll(Rng& rng, double seconds, double startRate, double endRate) {
    Sound s = silence(seconds);
    double t = 0;
    while (t < seconds - 0.01) {
        // The rate is in strokes per second and slides from startRate to endRate. From 10 to 30
        // over 2 seconds it is 20 halfway, a gap of 0.05 s. Both rates must be above zero so that
        // t moves forward.
        const double rate = startRate + (endRate - startRate) * (t / seconds);
        mixInto(s, snare(rng, 0.4 + 0.25 * rng.real()), t);
        t += 1.0 / rate;
    }
    // Cuts off the tail of the last strokes, which can ring past the requested length.
    s.samples.resize(static_cast<std::size_t>(seconds * kSampleRate));
    return s;
}

Sound rumble(Rng& rng, double seconds, double cutoff) {
    Sound s = noise(seconds, rng);
    lowpass(s, cutoff);
    lowpass(s, cutoff);
    for (std::size_t i = 0; i < s.samples.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // A 7 Hz tremolo that swings the level between 0.2 and 1.0.
        s.samples[i] = static_cast<float>(s.samples[i] * (0.6 + 0.4 * std::sin(2 * M_PI * 7 * t)));
    }
    envelope(s, 0.05, seconds * 0.6);
    return s;
}

}  // namespace content::art
