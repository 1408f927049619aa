/*
 * Turns text into a Sound with espeak-ng. The first speak call starts the engine; each one sets
 * the voice, collects 16-bit samples through a callback, then resamples them to floats. The engine
 * and the callback's target are shared by the whole process, so one mutex is held from start to
 * end.
 */
#include "content/common/voice.h"

#include <espeak-ng/speak_lib.h>

#include <cstdio>
#include <mutex>
#include <vector>

namespace content::common {
namespace {

std::mutex gMutex;
int gRate = 0;  // espeak's own sample rate once started, -1 when it failed
// Points at the running speak call's local buffer, and is null otherwise.
std::vector<short>* gTarget = nullptr;

int onSamples(short* wav, int count, espeak_EVENT*) {
    if (wav && count > 0 && gTarget) gTarget->insert(gTarget->end(), wav, wav + count);
    return 0;
}

}  // namespace

Sound speak(const std::string& text, const VoiceStyle& style) {
    std::lock_guard lock(gMutex);
    if (gRate == 0) {
        gRate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
        if (gRate <= 0) {
            std::fprintf(stderr, "quellaro-content: espeak-ng could not start; voices stay silent\n");
            gRate = -1;
        } else {
            espeak_SetSynthCallback(onSamples);
        }
    }
    if (gRate < 0) return {};
    espeak_SetVoiceByName(style.voice.c_str());
    espeak_SetParameter(espeakRATE, style.rate, 0);
    espeak_SetParameter(espeakPITCH, style.pitch, 0);
    espeak_SetParameter(espeakRANGE, style.range, 0);
    std::vector<short> pcm;
    gTarget = &pcm;
    // The size includes the terminating zero.
    espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    espeak_Synchronize();
    gTarget = nullptr;
    // Resample to 44100 Hz (linear).
    Sound s;
    if (pcm.empty()) return s;
    // Input samples per output sample: at 22050 Hz it is 0.5, so output 3 reads position 1.5,
    // halfway between samples 1 and 2.
    const double step = static_cast<double>(gRate) / kSampleRate;
    const auto n = static_cast<std::size_t>(static_cast<double>(pcm.size()) / step);
    s.samples.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double pos = static_cast<double>(i) * step;
        const auto k = static_cast<std::size_t>(pos);
        const double f = pos - static_cast<double>(k);
        const double a = pcm[k], b = pcm[std::min(k + 1, pcm.size() - 1)];
        s.samples[i] = static_cast<float>((a + (b - a) * f) / 32768.0);
    }
    return s;
}

void shutdownVoices() {
    std::lock_guard lock(gMutex);
    if (gRate > 0) espeak_Terminate();
    // Lets a later speak start the engine again, even after a failed start.
    gRate = 0;
}

}  // namespace content::common
