/*
 * Builds each output frame by blending the two source frames around the cursor, which is left
 * where the output stopped so that the next call continues from there.
 */
#include "engine/audio/resample.h"

#include <cmath>

namespace qe {

void resampleStereo16(const std::int16_t* src, std::size_t srcFrames, ResampleCursor& cursor,
                      double rate, std::int16_t* out, std::size_t outFrames) {
    const auto n = static_cast<double>(srcFrames);
    for (std::size_t i = 0; i < outFrames; ++i) {
        if (cursor.loop && n > 0 && cursor.pos >= n) cursor.pos = std::fmod(cursor.pos, n);
        if (srcFrames == 0 || cursor.pos >= n) {
            out[2 * i] = out[2 * i + 1] = 0;
            continue;
        }
        const auto a = static_cast<std::size_t>(cursor.pos);
        std::size_t b = a + 1;
        // After the last frame a loop blends towards frame 0; a single play holds the last frame.
        if (b >= srcFrames) b = cursor.loop ? 0 : a;
        const double f = cursor.pos - static_cast<double>(a);
        for (int c = 0; c < 2; ++c) {
            // At position 2.25, samples of 100 in frame 2 and 200 in frame 3 give 125.
            const double v = src[2 * a + c] * (1 - f) + src[2 * b + c] * f;
            out[2 * i + c] = static_cast<std::int16_t>(std::lround(v));
        }
        cursor.pos += rate;
    }
}

}  // namespace qe
