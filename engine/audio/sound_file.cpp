/*
 * Works out a sound's length from the header information libsndfile fills in on opening, so no
 * samples are read here.
 */
#include "engine/audio/sound_file.h"

#include <sndfile.h>

#include "engine/core/log.h"

namespace qe {

std::optional<double> soundFileDurationMs(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        log::warn("audio: cannot read sound '" + path + "': " + sf_strerror(nullptr));
        return std::nullopt;
    }
    sf_close(file);
    if (info.samplerate <= 0 || info.frames < 0) {
        log::warn("audio: sound '" + path + "' has no usable sample rate");
        return std::nullopt;
    }
    // A frame holds one sample for every channel, so the channel count plays no part: 66150 frames
    // at 44100 Hz last 1500 ms.
    return static_cast<double>(info.frames) * 1000.0 / info.samplerate;
}

}  // namespace qe
