#pragma once
// Playback at a changed rate: reads interleaved 16-bit stereo frames from a source at a
// fractional position advancing by `rate` per output frame (linear interpolation).
#include <cstddef>
#include <cstdint>

namespace qe {

struct ResampleCursor {
    double pos = 0;  // in source frames
    bool loop = false;
};

// Fills `outFrames` frames of `out`. Past the source's end: wraps when looping, else silence.
void resampleStereo16(const std::int16_t* src, std::size_t srcFrames, ResampleCursor& cursor,
                      double rate, std::int16_t* out, std::size_t outFrames);

}  // namespace qe
