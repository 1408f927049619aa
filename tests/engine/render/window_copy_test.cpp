#include "engine/render/window_copy.h"

#include <cstdint>
#include <cstring>
#include <random>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/render/surface.h"

namespace qe {
namespace {

std::uint32_t word(const SDL_Surface* s, int x, int y) {
    std::uint32_t v;
    std::memcpy(&v, static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + 4 * x, 4);
    return v;
}

// Every pixel lands as 0xFFRRGGBB whatever the row's length (the eight-at-a-time steps and the
// pixels after them), the frame is left in the clear colour when asked, and the window's wider
// rows keep what lies beyond the frame.
TEST(WindowCopyTest, CopiesEveryPixelAsTheWindowsWordsAndClearsTheFrame) {
    std::mt19937 random(7);
    for (const bool wide : {true, false}) {
        allowWideWindowCopy(wide);
        for (const int w : {1, 7, 8, 13, 37}) {
            SCOPED_TRACE((wide ? "wide, width " : "portable, width ") + std::to_string(w));
            SurfacePtr frame(SDL_CreateRGBSurfaceWithFormat(0, w, 5, 32, SDL_PIXELFORMAT_RGBA32));
            SurfacePtr window(SDL_CreateRGBSurfaceWithFormat(0, w + 3, 6, 32, SDL_PIXELFORMAT_RGB888));
            ASSERT_TRUE(frame && window);
            SDL_FillRect(window.get(), nullptr, 0x00123456u);
            auto* bytes = static_cast<std::uint8_t*>(frame->pixels);
            for (int i = 0; i < frame->pitch * frame->h; ++i) bytes[i] = static_cast<std::uint8_t>(random());
            SurfacePtr before(SDL_ConvertSurfaceFormat(frame.get(), SDL_PIXELFORMAT_RGBA32, 0));
            const Color clear{1, 2, 3, 255};
            copyToWindow(frame.get(), window.get(), &clear);
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < w + 3; ++x) {
                    if (x >= w || y >= 5) {
                        EXPECT_EQ(word(window.get(), x, y), 0x00123456u) << x << "," << y;
                        continue;
                    }
                    const auto* p = static_cast<const std::uint8_t*>(before->pixels) + y * before->pitch + 4 * x;
                    const std::uint32_t want =
                        0xFF000000u | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
                    EXPECT_EQ(word(window.get(), x, y), want) << x << "," << y;
                    const auto* q = static_cast<const std::uint8_t*>(frame->pixels) + y * frame->pitch + 4 * x;
                    EXPECT_TRUE(q[0] == 1 && q[1] == 2 && q[2] == 3 && q[3] == 255) << x << "," << y;
                }
            // Without a clear colour the frame stays as drawn.
            std::memcpy(frame->pixels, before->pixels, static_cast<size_t>(frame->pitch) * 5);
            copyToWindow(frame.get(), window.get(), nullptr);
            EXPECT_EQ(std::memcmp(frame->pixels, before->pixels, static_cast<size_t>(frame->pitch) * 5), 0);
        }
    }
    allowWideWindowCopy(true);
}

// A window of another size shows the frame scaled onto the placement by the frame pixel under
// each window pixel's centre, black around it, whether the frame is enlarged, shrunk or placed
// partly outside the window; the frame is cleared for the next one either way.
TEST(WindowCopyTest, ScalesTheFrameOntoItsPlaceAndClearsIt) {
    std::mt19937 random(11);
    struct Placement {
        const char* what;
        int windowW, windowH;
        PixelRect place;
    };
    const Placement cases[] = {
        {"enlarged, letterboxed left and right", 90, 40, {7, 0, 75, 40}},
        {"enlarged twice and more", 120, 100, {0, 10, 117, 80}},
        {"shrunk", 20, 12, {2, 1, 16, 9}},
        {"partly outside", 50, 30, {-5, -3, 60, 40}},
    };
    for (const bool wide : {true, false}) {
        allowWideWindowCopy(wide);
        for (const Placement& c : cases) {
            SCOPED_TRACE(std::string(wide ? "wide: " : "portable: ") + c.what);
            SurfacePtr frame(SDL_CreateRGBSurfaceWithFormat(0, 29, 17, 32, SDL_PIXELFORMAT_RGBA32));
            SurfacePtr window(SDL_CreateRGBSurfaceWithFormat(0, c.windowW, c.windowH, 32, SDL_PIXELFORMAT_RGB888));
            ASSERT_TRUE(frame && window);
            auto* bytes = static_cast<std::uint8_t*>(frame->pixels);
            for (int i = 0; i < frame->pitch * frame->h; ++i) bytes[i] = static_cast<std::uint8_t>(random());
            SurfacePtr before(SDL_ConvertSurfaceFormat(frame.get(), SDL_PIXELFORMAT_RGBA32, 0));
            SDL_FillRect(window.get(), nullptr, 0x00ABCDEFu);
            const Color clear{0, 0, 0, 255};
            copyScaledToWindow(frame.get(), window.get(), c.place, &clear);
            int wrong = 0;
            for (int y = 0; y < c.windowH; ++y)
                for (int x = 0; x < c.windowW; ++x) {
                    const PixelRect& p = c.place;
                    std::uint32_t want = 0xFF000000u;
                    if (x >= p.x && x < p.x + p.w && y >= p.y && y < p.y + p.h) {
                        // The frame pixel under the centre of window pixel (x, y).
                        const int sx = static_cast<int>((x - p.x + 0.5) * 29 / p.w);
                        const int sy = static_cast<int>((y - p.y + 0.5) * 17 / p.h);
                        const auto* q = static_cast<const std::uint8_t*>(before->pixels) + sy * before->pitch + 4 * sx;
                        want = 0xFF000000u | std::uint32_t{q[0]} << 16 | std::uint32_t{q[1]} << 8 | q[2];
                    }
                    wrong += word(window.get(), x, y) != want;
                }
            EXPECT_EQ(wrong, 0) << "window pixels that differ";
            int uncleared = 0;
            for (int y = 0; y < 17; ++y)
                for (int x = 0; x < 29; ++x) uncleared += word(frame.get(), x, y) != 0xFF000000u;  // RGBA 0, 0, 0, 255
            EXPECT_EQ(uncleared, 0) << "frame pixels not cleared";
        }
    }
    allowWideWindowCopy(true);
}

}  // namespace
}  // namespace qe
