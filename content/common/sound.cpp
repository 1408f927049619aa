/*
 * Builds sound effects in memory and moves them to and from files. A generator (silence, tone,
 * noise) returns a new buffer, the shaping functions change it in place, and mixInto layers it
 * onto another. Levels may pass 1 while mixing; writeSound clips only a copy on the way out, so
 * normalize belongs before it if peaks are to keep their shape.
 */
#include "content/common/sound.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace content::common {

Sound silence(double seconds) { return {std::vector<float>(static_cast<std::size_t>(seconds * kSampleRate), 0.f)}; }

// Adds up phase sample by sample instead of computing it from time, so the wave stays continuous
// while the frequency glides.
Sound tone(double seconds, double f0, double f1, Wave wave, double gain) {
    Sound s = silence(seconds);
    const std::size_t n = s.samples.size();
    double phase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 0;
        // Equal times give equal ratios: from 200 to 800 Hz the midpoint is 400, not 500. Both
        // frequencies must be above zero.
        const double f = f0 * std::pow(f1 / f0, t);  // exponential glide
        phase += f / kSampleRate;
        // Keeps phase in 0..1, which the square, saw and triangle formulas rely on.
        phase -= std::floor(phase);
        double v = 0;
        switch (wave) {
            case Wave::Sine: v = std::sin(2 * M_PI * phase); break;
            case Wave::Square: v = phase < 0.5 ? 0.7 : -0.7; break;
            case Wave::Saw: v = 2 * phase - 1; break;
            case Wave::Triangle: v = 4 * std::abs(phase - 0.5) - 1; break;
        }
        s.samples[i] = static_cast<float>(v * gain);
    }
    return s;
}

Sound noise(double seconds, Rng& rng, double gain) {
    Sound s = silence(seconds);
    for (auto& v : s.samples) v = static_cast<float>(rng.range(-1, 1) * gain);
    return s;
}

// An attack of 0.25 s spans 11025 samples, rising from gain 0 at the first. If attack and release
// overlap in a short sound, their gains multiply; a zero length skips that ramp.
void envelope(Sound& s, double attack, double release) {
    const auto n = s.samples.size();
    const auto a = static_cast<std::size_t>(attack * kSampleRate), r = static_cast<std::size_t>(release * kSampleRate);
    for (std::size_t i = 0; i < n; ++i) {
        double g = 1;
        if (a > 0 && i < a) g = static_cast<double>(i) / static_cast<double>(a);
        if (r > 0 && i + r > n) g *= static_cast<double>(n - i) / static_cast<double>(r);
        s.samples[i] = static_cast<float>(s.samples[i] * g);
    }
}

void decay(Sound& s, double halfLife) {
    const double k = std::log(0.5) / (halfLife * kSampleRate);
    for (std::size_t i = 0; i < s.samples.size(); ++i) s.samples[i] = static_cast<float>(s.samples[i] * std::exp(k * static_cast<double>(i)));
}

// Each output moves a fraction a of the way to the input; a cutoff of 1000 Hz gives a of about
// 0.13.
void lowpass(Sound& s, double cutoffHz) {
    const double a = 1 - std::exp(-2 * M_PI * cutoffHz / kSampleRate);
    double y = 0;
    for (auto& v : s.samples) { y += a * (v - y); v = static_cast<float>(y); }
}

// Runs the same filter as lowpass and keeps what it removes.
void highpass(Sound& s, double cutoffHz) {
    const double a = 1 - std::exp(-2 * M_PI * cutoffHz / kSampleRate);
    double low = 0;
    for (auto& v : s.samples) { low += a * (v - low); v = static_cast<float>(v - low); }
}

// A negative start counts as 0. Adding 0.5 s at 0.75 s to a 1 s sound grows it to 1.25 s.
void mixInto(Sound& into, const Sound& s, double atSeconds, double gain) {
    const auto off = static_cast<std::size_t>(std::max(0.0, atSeconds) * kSampleRate);
    if (into.samples.size() < off + s.samples.size()) into.samples.resize(off + s.samples.size(), 0.f);
    for (std::size_t i = 0; i < s.samples.size(); ++i) into.samples[off + i] += static_cast<float>(s.samples[i] * gain);
}

void normalize(Sound& s, double peak) {
    float m = 0;
    for (float v : s.samples) m = std::max(m, std::abs(v));
    // Silence has no peak to scale, and the test avoids dividing by zero. A peak of 0.5 with a
    // target of 0.89 gives a gain of 1.78.
    if (m > 0) gainBy(s, peak / m);
}

void fadeEdges(Sound& s, double seconds) { envelope(s, seconds, seconds); }

void gainBy(Sound& s, double gain) {
    for (auto& v : s.samples) v = static_cast<float>(v * gain);
}

bool writeSound(const Sound& s, const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    const bool mp3 = file.extension() == ".mp3";
    SF_INFO info{};
    info.samplerate = kSampleRate;
    info.channels = 1;
    info.format = mp3 ? (SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III) : (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
    if (!f) {
        std::fprintf(stderr, "quellaro-content: cannot write %s: %s\n", file.c_str(), sf_strerror(nullptr));
        return false;
    }
    if (mp3) {
        double level = 0.3;  // compression level 0 (best) .. 1: a good fit for short effects
        // Must be sent before the first samples are written.
        sf_command(f, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level);
    }
    std::vector<float> clipped(s.samples);
    for (auto& v : clipped) v = std::clamp(v, -1.f, 1.f);
    const auto written = sf_write_float(f, clipped.data(), static_cast<sf_count_t>(clipped.size()));
    sf_close(f);
    if (written != static_cast<sf_count_t>(clipped.size())) {
        std::fprintf(stderr, "quellaro-content: short write to %s\n", file.c_str());
        return false;
    }
    return true;
}

Sound readSound(const std::filesystem::path& file) {
    SF_INFO info{};
    SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
    if (!f) return {};
    std::vector<float> frames(static_cast<std::size_t>(std::max<sf_count_t>(0, info.frames)) * static_cast<std::size_t>(info.channels));
    const auto got = sf_readf_float(f, frames.data(), info.frames);
    sf_close(f);
    Sound s;
    // Keeps the frames actually decoded, which can be fewer than the header announced.
    s.samples.resize(static_cast<std::size_t>(std::max<sf_count_t>(0, got)));
    for (std::size_t i = 0; i < s.samples.size(); ++i) {
        // Averages the channels, so stereo 0.6 and 0.2 becomes 0.4.
        float sum = 0;
        for (int c = 0; c < info.channels; ++c) sum += frames[i * static_cast<std::size_t>(info.channels) + static_cast<std::size_t>(c)];
        s.samples[i] = sum / static_cast<float>(info.channels);
    }
    return s;
}

}  // namespace content::common
