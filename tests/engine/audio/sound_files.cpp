/*
 * Makes the temporary folder and the 440 Hz sine files that the audio tests load.
 */
#include "tests/engine/audio/sound_files.h"

#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace qe::test {

TempFolder::TempFolder() {
    // mkdtemp replaces the six X's in place, so the string must be writable and afterwards holds
    // the real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "qe-audio-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // The error_code overload does not throw on a failed removal, which matters in a destructor.
    std::filesystem::remove_all(path_, ec);
}

bool writeTone(const std::string& path, double ms, SoundFormat format) {
    constexpr int rate = 44100;
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 2;
    info.format = format == SoundFormat::Wav ? (SF_FORMAT_WAV | SF_FORMAT_PCM_16)
                                             : (SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III);
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    // 500 ms gives 22050 frames, each holding two equal samples.
    const auto frames = static_cast<sf_count_t>(ms * rate / 1000.0);
    std::vector<short> samples(static_cast<std::size_t>(frames) * 2);
    for (sf_count_t i = 0; i < frames; ++i) {
        const auto v = static_cast<short>(8000 * std::sin(2 * 3.14159265 * 440 * static_cast<double>(i) / rate));
        samples[2 * i] = samples[2 * i + 1] = v;
    }
    const bool ok = sf_writef_short(f, samples.data(), frames) == frames;
    sf_close(f);
    return ok;
}

}  // namespace qe::test
