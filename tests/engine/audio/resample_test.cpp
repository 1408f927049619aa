/*
 * Feeds resampleStereo16 short ramps whose samples give away the source position they came from. A
 * cursor carries the position from call to call and says whether the source loops; the rate is how
 * many source frames each output frame moves it on.
 */
#include "engine/audio/resample.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace qe;

// Stereo frames whose left sample is 100 * frame index and right the negative.
std::vector<std::int16_t> ramp(int frames) {
    std::vector<std::int16_t> v;
    for (int i = 0; i < frames; ++i) {
        // Fits 16 bits up to index 327, as 100 * 328 would pass 32767.
        v.push_back(static_cast<std::int16_t>(100 * i));
        v.push_back(static_cast<std::int16_t>(-100 * i));
    }
    return v;
}

std::vector<int> lefts(const std::vector<std::int16_t>& out) {
    std::vector<int> l;
    // Samples are interleaved left, right, so the left ones sit at even indices.
    for (std::size_t i = 0; i < out.size(); i += 2) l.push_back(out[i]);
    return l;
}

TEST(Resample, HalfRateInterpolatesBetweenFrames) {
    const auto src = ramp(4);
    ResampleCursor cursor;
    std::vector<std::int16_t> out(2 * 6);
    resampleStereo16(src.data(), 4, cursor, 0.5, out.data(), 6);
    // Output frame 1 reads position 0.5, halfway between 0 and 100, hence 50; six steps of 0.5
    // leave the cursor at 3.
    EXPECT_EQ(lefts(out), (std::vector<int>{0, 50, 100, 150, 200, 250}));
    EXPECT_EQ(out[3], -50);
    EXPECT_DOUBLE_EQ(cursor.pos, 3.0);
}

TEST(Resample, PastTheEndIsSilenceOrWrapsWhenLooping) {
    const auto src = ramp(3);
    std::vector<std::int16_t> out(2 * 5);
    ResampleCursor once;
    resampleStereo16(src.data(), 3, once, 1.0, out.data(), 5);
    EXPECT_EQ(lefts(out), (std::vector<int>{0, 100, 200, 0, 0}));
    ResampleCursor looping{0, true};
    resampleStereo16(src.data(), 3, looping, 1.0, out.data(), 5);
    // Positions 3 and 4 wrap to frames 0 and 1.
    EXPECT_EQ(lefts(out), (std::vector<int>{0, 100, 200, 0, 100}));
}

TEST(Resample, ZeroRateHoldsAndEmptySourceIsSilent) {
    const auto src = ramp(3);
    std::vector<std::int16_t> out(2 * 3, 7);
    ResampleCursor cursor{1, false};
    resampleStereo16(src.data(), 3, cursor, 0.0, out.data(), 3);
    EXPECT_EQ(lefts(out), (std::vector<int>{100, 100, 100}));
    ResampleCursor none;
    // The buffer still holds the 100s from above, so the zeros must really be written.
    resampleStereo16(nullptr, 0, none, 1.0, out.data(), 3);
    EXPECT_EQ(lefts(out), (std::vector<int>{0, 0, 0}));
}

}  // namespace
