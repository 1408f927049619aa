// Sound effects and voices: each effect a short recipe of tones, noise, envelopes and filters.
#include "content/art/sounds.h"

#include <cstdio>
#include <functional>
#include <map>

#include "content/art/synth_parts.h"
#include "content/common/voice.h"

namespace content::art {

using namespace common;

namespace {

// Works on its own copy and returns it, so the caller must keep the result. The gain swings
// between 1 - 2 * depth and 1, starting at 1 - depth: a depth of 0.35 gives 0.3 to 1, starting at
// 0.65. Above 0.5 the gain would drop below zero and flip the wave.
Sound tremolo(Sound s, double hz, double depth) {
    for (std::size_t i = 0; i < s.samples.size(); ++i)
        s.samples[i] = static_cast<float>(s.samples[i] * (1 - depth + depth * std::sin(2 * M_PI * hz * static_cast<double>(i) / kSampleRate)));
    return s;
}

Sound swosh(Rng& r) {
    Sound s = noise(0.4, r);
    Sound out = silence(0.4);
    double low = 0;
    for (std::size_t i = 0; i < s.samples.size(); ++i) {  // band sweeping up and down
        const double t = static_cast<double>(i) / static_cast<double>(s.samples.size());
        // The cutoff climbs from 300 Hz to 4300 Hz in the middle and falls back. A quarter of the
        // way in it is about 3130 Hz.
        const double cutoff = 300 + 4000 * std::sin(M_PI * t);
        // Turns the cutoff into the share of the distance to the new sample that the filter covers
        // in one step. It stays between 0 and 1, so `low` follows the noise without overshooting.
        const double a = 1 - std::exp(-2 * M_PI * cutoff / kSampleRate);
        low += a * (s.samples[i] - low);
        // The half sine also shapes the loudness, so the sound starts from silence and ends close
        // to it.
        out.samples[i] = static_cast<float>(low * std::sin(M_PI * t));
    }
    return out;
}

using Recipe = std::function<Sound(Rng&)>;

// Maps a sound's file name, folder and extension included, to the function that builds it. The
// table is made on the first call and shared afterwards. Recipes draw their chance values from the
// Rng they are handed and keep no state of their own.
const std::map<std::string, Recipe>& recipes() {
    static const std::map<std::string, Recipe> all = {
        {"bubbly.wav", [](Rng& r) {
             Sound s;
             for (int i = 0; i < 6; ++i) {
                 // The start pitch is drawn from 300 to 600 Hz and the end pitch from 900 to 1500
                 // Hz, so a bubble rises whatever the draw. Six of them, 0.07 seconds long and
                 // 0.05 apart, overlap slightly and last 0.32 seconds in all.
                 Sound b = tone(0.07, 300 + r.range(0, 300), 900 + r.range(0, 600), Wave::Sine, 0.7);
                 envelope(b, 0.005, 0.04);
                 mixInto(s, b, i * 0.05);
             }
             return s;
         }},
        {"button.wav", [](Rng& r) {
             Sound s = click(r, 0.03, 2500);
             mixInto(s, pluck(1400, 0.05, Wave::Sine), 0, 0.5);
             return s;
         }},
        {"coins_increase.wav", [](Rng& r) {
             Sound s = bell(2637, 0.09, 0.6);
             // The second bell has about one and a half times the first one's frequency, a fifth
             // above, and enters 15 milliseconds later.
             mixInto(s, bell(3951, 0.07, 0.4), 0.015);
             mixInto(s, click(r, 0.01, 4000), 0, 0.3);
             return s;
         }},
        {"dot.wav", [](Rng&) { return pluck(880, 0.14, Wave::Sine); }},
        {"lose.wav", [](Rng&) {
             Sound s;
             double t = 0;
             for (double n : {62.0, 61.0, 60.0, 59.0}) {
                 // Four falling semitones, 0.25 seconds apart. The last is held for 0.6 seconds
                 // and slides to 0.94 of its pitch, about another semitone, so the sound lasts
                 // 1.35 seconds. A changed note list must still end on 59 for this test to find
                 // its last note.
                 const bool last = n == 59;
                 Sound w = tone(last ? 0.6 : 0.25, midi(n), midi(n) * (last ? 0.94 : 1), Wave::Triangle, 0.6);
                 envelope(w, 0.01, 0.08);
                 mixInto(s, w, t);
                 t += 0.25;
             }
             return s;
         }},
        {"reel_stop.wav", [](Rng& r) { return thud(r, 150, 55, 0.22); }},
        {"scatter_wild_bonus2.wav", [](Rng&) { return arpeggio({72, 76, 79, 84, 88}, 0.06, 0.5); }},
        {"swosh.wav", swosh},
        {"tick.wav", [](Rng& r) {
             Sound s = click(r, 0.015, 3000);
             mixInto(s, pluck(3000, 0.02, Wave::Sine), 0, 0.4);
             return s;
         }},
        {"ascending_reel1.mp3", [](Rng&) {
             Sound s = tone(1.6, 220, 880, Wave::Saw, 0.4);
             lowpass(s, 2000);
             // tremolo hands back a changed copy and needs the assignment, while the filter and
             // the envelope work in place. The envelope comes last so that its fades shape the
             // finished sound.
             s = tremolo(s, 12, 0.3);
             envelope(s, 0.1, 0.2);
             return s;
         }},
        {"autoplay.mp3", [](Rng&) { return arpeggio({76, 83}, 0.09, 0.5, 0.7); }},
        {"broken_glass.mp3", [](Rng& r) {
             Sound s = noise(0.5, r, 0.7);
             highpass(s, 3000);
             decay(s, 0.08);
             // The 24 splinters start at random within 0.7 seconds and ring for 0.3, so they carry
             // on after the half second of noise.
             for (int i = 0; i < 24; ++i) mixInto(s, bell(r.range(2500, 7000), 0.3, 0.25), r.range(0, 0.7));
             return s;
         }},
        {"deep_hit.mp3", [](Rng& r) {
             Sound s = thud(r, 90, 32, 1.2);
             mixInto(s, rumble(r, 1.2, 120), 0, 0.6);
             return s;
         }},
        {"drumroll_start.mp3", [](Rng& r) { return drumroll(r, 1.0, 8, 24); }},
        {"drumroll.mp3", [](Rng& r) { return drumroll(r, 2.0, 24, 24); }},  // 48 even hits: loops cleanly
        {"earthquake.mp3", [](Rng& r) { return rumble(r, 2.2, 140); }},
        {"fiveOfAKind.mp3", [](Rng& r) { return fanfare(r, {67, 72, 76, 79, 84}, 0.11, true); }},
        {"flash.mp3", [](Rng& r) {
             Sound s = tone(0.35, 2400, 180, Wave::Square, 0.4);
             envelope(s, 0.003, 0.2);
             Sound n = noise(0.2, r, 0.4);
             highpass(n, 2000);
             decay(n, 0.04);
             mixInto(s, n, 0);
             return s;
         }},
        {"hit.mp3", [](Rng& r) { return thud(r, 180, 70, 0.35); }},
        {"hitfx.mp3", [](Rng& r) {
             Sound s = thud(r, 110, 40, 1.0);
             Sound n = noise(1.2, r, 0.5);
             lowpass(n, 2500);
             decay(n, 0.2);
             mixInto(s, n, 0);
             mixInto(s, bell(midi(50), 1.5, 0.4), 0);
             return s;
         }},
        {"level_unlock.mp3", [](Rng&) { return arpeggio({72, 76, 79, 83, 84, 88, 91, 96}, 0.07, 0.9); }},
        {"level_up.mp3", [](Rng& r) { return fanfare(r, {60, 64, 67, 72, 67, 72}, 0.13, true); }},
        {"rubies_collect.mp3", [](Rng& r) {
             Sound s;
             // Ten random notes from 84 upwards start 0.04 seconds apart. The last starts at 0.36,
             // so the bells overlap into one glitter.
             for (int i = 0; i < 10; ++i) mixInto(s, bell(midi(84 + r.integer(0, 12)), 0.25, 0.35), i * 0.04);
             return s;
         }},
        {"scatter_wild_bonus1.mp3", [](Rng&) {
             Sound s;
             // All four bells start at 0 and sound as a chord, unlike the arpeggio of
             // scatter_wild_bonus2.wav.
             for (double n : {72.0, 76.0, 79.0, 84.0}) mixInto(s, bell(midi(n), 1.2, 0.4), 0);
             return s;
         }},
        {"specwin1.mp3", [](Rng& r) { return fanfare(r, {60, 64, 67, 72, 76, 79}, 0.12, true); }},
        {"specwin2.mp3", [](Rng& r) { return fanfare(r, {65, 69, 72, 77, 81, 84}, 0.1, true); }},
        {"steam.mp3", [](Rng& r) {
             Sound s = noise(1.4, r, 0.7);
             highpass(s, 3500);
             envelope(s, 0.05, 0.9);
             return s;
         }},
        {"tension1.mp3", [](Rng&) {
             // two seconds of whole tremolo cycles (8 Hz) over whole waves, so it loops smoothly
             Sound s = tone(2.0, 220, 220, Wave::Saw, 0.35);
             // In two seconds the waves complete 440 and 660 cycles and the tremolo 16. A new
             // length or pitch must keep these counts whole.
             mixInto(s, tone(2.0, 330, 330, Wave::Saw, 0.25), 0);
             lowpass(s, 1800);
             return tremolo(s, 8, 0.35);
         }},
        {"ting.mp3", [](Rng&) { return bell(1760, 0.6, 0.7); }},
        {"win.mp3", [](Rng&) { return arpeggio({72, 76, 79, 84}, 0.08, 0.6, 0.7); }},
        {"wins/win2.mp3", [](Rng& r) {
             Sound s = arpeggio({67, 72, 76, 79, 84, 88}, 0.07, 0.7, 0.5);
             for (int i = 0; i < 14; ++i) mixInto(s, bell(r.range(2400, 4200), 0.12, 0.3), r.range(0, 1.0));
             return s;
         }},
    };
    return all;
}

// One table supplies both the words makeSound speaks and those voiceWords reports, so the two
// cannot drift apart.
const std::map<std::string, std::string>& voices() {
    static const std::map<std::string, std::string> all = {
        {"voices/bigWin.mp3", "Big win!"},
        {"voices/brilliant.mp3", "Brilliant!"},
        {"voices/congratulations.mp3", "Congratulations!"},
        {"voices/fiveOfAKind.mp3", "Five of a kind!"},
        {"voices/great.mp3", "Great!"},
        {"voices/nice.mp3", "Nice!"},
        {"voices/ohYes.mp3", "Oh yes!"},
        {"voices/reallyGood.mp3", "Really good!"},
        {"voices/thisIsCrazy.mp3", "This is crazy!"},
        {"voices/wellDone.mp3", "Well done!"},
        {"voices/wow.mp3", "Wow!"},
    };
    return all;
}

}  // namespace

// Gives the spoken words of a voice, or an empty string for a name that is not in the voice table.
std::string voiceWords(const std::string& name) {
    auto it = voices().find(name);
    return it == voices().end() ? std::string() : it->second;
}

// Finds the name among the voices, then by the "music/" prefix, then among the recipes, and falls
// back to a plain tone. The generator is seeded from both seed and name, so a sound does not
// depend on which others were made before it.
Sound makeSound(const std::string& name, std::uint64_t seed) {
    Rng rng = Rng::forName(seed, name);
    Sound s;
    if (auto v = voices().find(name); v != voices().end()) {
        // an excited announcer: a little faster and higher than the default voice, with a slap echo
        s = speak(v->second, VoiceStyle{165, 62, 90, "en-us"});
        // The filter runs before the copy is taken, so the echo is filtered as well. It returns
        // 0.09 seconds later at 0.18 of the level.
        highpass(s, 90);
        Sound echo = s;
        gainBy(echo, 0.18);
        mixInto(s, echo, 0.09);
    } else if (name.rfind("music/", 0) == 0) {
        // Leaving here also skips the edge fades below, which would put a dip at the point where
        // the loop repeats. An unknown music name still gets a tune from makeMusicLoop.
        return makeMusicLoop(name, rng);  // levelled inside; must keep its exact length
    } else if (auto r = recipes().find(name); r != recipes().end()) {
        s = r->second(rng);
    } else {
        // An unknown name is reported but does not stop the run; the caller still gets something
        // audible.
        std::fprintf(stderr, "quellaro-content: no recipe for sound %s; using a soft tone\n", name.c_str());
        s = pluck(440, 0.2, Wave::Sine);
    }
    if (s.samples.empty()) s = silence(0.05);  // voices without espeak-ng: a short silence, still a file
    // Levelling comes before the fades, which then only lower the first and last 2 milliseconds so
    // the sound does not click.
    normalize(s, 0.85);
    fadeEdges(s, 0.002);
    return s;
}

}  // namespace content::art
