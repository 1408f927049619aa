/*
 * Checks the drawing of mask images: a white window on a black border, saved as a PNG whose name
 * carries the size and, at scale 2, the scale. A request puts a drawing on the stage and finishes
 * later through a delay function, here tied to a virtual clock that the tests advance frame by
 * frame. The completion gets true when a file was made and false when none was, whether it already
 * existed, the input was unusable or saving failed. The finished files are then loaded back and
 * their pixels checked.
 */
#include "game/core/mask/generate_mask_file.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include "engine/display/group.h"
#include "engine/render/surface.h"
#include "engine/time/timer_system.h"
#include "game/core/anim/timers.h"
#include "tests/game/core/anim/core_services.h"
#include "tests/game/core/temp_dir.h"

namespace game::generateMaskFile {
namespace {

struct Pixel {
    int r, g, b, a;
};

Pixel pixelAt(SDL_Surface* s, int x, int y) {
    // Rows are `pitch` bytes apart, which can be more than four times the width, so y must not be
    // multiplied by the width. The caller keeps x and y inside the surface.
    const auto* p = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};  // RGBA32: bytes in R, G, B, A order
}

class MaskTest : public ::testing::Test {
protected:
    // Has to run before genMaskFile(), which passes on whatever services are stored. The inner
    // lambda drops the timer event, since the mask code takes a plain callback.
    void use(int contentScale) {
        setMaskServices({&stage, dir.path(), contentScale, [this](double ms, std::function<void()> fn) {
                             timers.performWithDelay(ms, [fn = std::move(fn)](const qe::TimerEvent&) { fn(); });
                         }});
    }
    void setMaskServices(MaskServices s) { services = std::move(s); }
    void genMaskFile(double w, double h, std::function<void(bool)> done) {
        // The qualified name is needed: a bare genMaskFile would find this method itself.
        generateMaskFile::genMaskFile(services, w, h, std::move(done));
    }

    // Runs virtual time in frames until the completion came (or 2 s passed).
    void runUntil(const std::optional<bool>& done) {
        for (int frame = 0; frame < 120 && !done; ++frame) {
            // The clock moves first, so that the timers due within this frame fire in the update
            // that follows. `done` is a reference because the completion sets it during that
            // update.
            clock.advance(1000.0 / 60);
            timers.update(clock.nowMs());
        }
    }

    test::TempDir dir;
    qe::Group stage;
    qe::Clock clock;
    qe::TimerSystem timers{clock};
    MaskServices services;
};

TEST(MaskFileName, PrintsSizesAsGiven) {
    EXPECT_EQ(maskFileName(450, 252), "mask-450x252.png");
    EXPECT_EQ(maskFileName(301.5, 200), "mask-301.5x200.png");
    EXPECT_EQ(maskFileName(450, 252, 2), "mask-450x252-2x.png");
}

TEST_F(MaskTest, DrawsWhiteWindowOnBlackBorderWithSidesMultipleOfFour) {
    struct Case {
        int scale;
        double w, h;
    };
    // Odd and fractional sizes force rounding. At scale 2, 301.5 x 199.5 is a window of 603 x 399
    // pixels; the width must then lie from 607 to 611, and 608 is the one multiple of four in that
    // range.
    for (const Case& c : {Case{1, 450, 252}, Case{1, 301, 199}, Case{2, 448, 250}, Case{2, 301.5, 199.5}}) {
        use(c.scale);
        std::optional<bool> made;
        genMaskFile(c.w, c.h, [&](bool m) { made = m; });
        EXPECT_FALSE(made.has_value());  // returns at once; drawing happens on the clock
        EXPECT_EQ(stage.numChildren(), 1);
        runUntil(made);
        ASSERT_EQ(made, std::optional<bool>(true)) << c.w << "x" << c.h << " @" << c.scale;
        EXPECT_EQ(stage.numChildren(), 0);  // the drawing is removed again

        const auto path = dir.path() / maskFileName(c.w, c.h, c.scale);
        auto png = qe::loadSurface(path.string());
        ASSERT_NE(png, nullptr);
        const int W = png->w, H = png->h;
        EXPECT_EQ(W % 4, 0);
        EXPECT_EQ(H % 4, 0);
        const double whiteW = c.w * c.scale, whiteH = c.h * c.scale;
        EXPECT_GE(W - whiteW, 4 - 1e-9);  // at least 2 pixels of border on each side
        // Rounding up to a multiple of four adds less than 4 pixels to the minimum border of 4, so
        // the total stays within 8.
        EXPECT_LE(W - whiteW, 8 + 1e-9);
        EXPECT_GE(H - whiteH, 4 - 1e-9);
        // Corners and edges black and opaque, centre and just inside the window white.
        for (auto [x, y] : {std::pair{0, 0}, {W - 1, H - 1}, {W / 2, 0}, {0, H / 2}, {W - 1, H / 2}, {W / 2, H - 1}}) {
            const Pixel p = pixelAt(png.get(), x, y);
            EXPECT_TRUE(p.r == 0 && p.g == 0 && p.b == 0 && p.a == 255) << x << "," << y;
        }
        // One pixel past the first fully white column. For 608 against 603 the border is 2.5, so
        // column 2 is half covered, column 3 is the first white one and column 4 is tested.
        const int inX = static_cast<int>(std::ceil((W - whiteW) / 2)) + 1;
        const int inY = static_cast<int>(std::ceil((H - whiteH) / 2)) + 1;
        for (auto [x, y] : {std::pair{W / 2, H / 2}, {inX, inY}, {W - 1 - inX, H - 1 - inY}}) {
            const Pixel p = pixelAt(png.get(), x, y);
            EXPECT_TRUE(p.r == 255 && p.g == 255 && p.b == 255 && p.a == 255) << x << "," << y;
        }
    }
}

TEST_F(MaskTest, SecondCallReusesTheFileWithoutDrawing) {
    use(1);
    std::optional<bool> first, second;
    genMaskFile(400, 240, [&](bool m) { first = m; });
    runUntil(first);
    ASSERT_EQ(first, std::optional<bool>(true));
    const auto path = dir.path() / maskFileName(400, 240);
    // Writing the file again would normally change this time, so an equal stamp later shows that
    // it was left alone.
    const auto stamp = std::filesystem::last_write_time(path);

    genMaskFile(400, 240, [&](bool m) { second = m; });
    EXPECT_EQ(second, std::optional<bool>(false));  // at once
    EXPECT_EQ(stage.numChildren(), 0);
    // No timer was started either, so nothing is left to draw later.
    EXPECT_EQ(timers.size(), 0u);
    EXPECT_EQ(std::filesystem::last_write_time(path), stamp);
}

TEST_F(MaskTest, AFolderUsedAtScaleOneThenTwoDrawsTheSecondScalesMaskToo) {
    use(1);
    std::optional<bool> first, second;
    genMaskFile(400, 240, [&](bool m) { first = m; });
    runUntil(first);
    ASSERT_EQ(first, std::optional<bool>(true));
    use(2);
    genMaskFile(400, 240, [&](bool m) { second = m; });
    runUntil(second);
    ASSERT_EQ(second, std::optional<bool>(true)) << "the scale-1 mask was taken for scale 2";
    const auto big = qe::loadSurface((dir.path() / maskFileName(400, 240, 2)).string());
    ASSERT_NE(big, nullptr);
    // 400 units at scale 2 are 800 pixels, so the width tells the two files apart; the scale-1
    // file must still be there and be narrower.
    EXPECT_GE(big->w, 800);
    const auto small = qe::loadSurface((dir.path() / maskFileName(400, 240)).string());
    ASSERT_NE(small, nullptr);
    EXPECT_LT(small->w, 800);
}

TEST_F(MaskTest, UnusableInputCompletesWithoutAFile) {
    use(1);
    std::optional<bool> made;
    // The completion has to come during the call itself, as no frames are run in this test.
    genMaskFile(0, 100, [&](bool m) { made = m; });
    EXPECT_EQ(made, std::optional<bool>(false));
    setMaskServices({nullptr, dir.path(), 1, nullptr});
    made.reset();
    genMaskFile(100, 100, [&](bool m) { made = m; });
    EXPECT_EQ(made, std::optional<bool>(false));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(MaskTest, AFolderThatCantTakeTheFileStopsAfterTenAttempts) {
    // The subfolder is never created, so each save fails. The completion must still arrive within
    // the 2 seconds of runUntil(), or `made` stays empty and the comparison fails.
    setMaskServices({&stage, dir.path() / "missing", 1, [this](double ms, std::function<void()> fn) {
                         timers.performWithDelay(ms, [fn = std::move(fn)](const qe::TimerEvent&) { fn(); });
                     }});
    std::optional<bool> made;
    genMaskFile(100, 100, [&](bool m) { made = m; });
    runUntil(made);
    EXPECT_EQ(made, std::optional<bool>(false));
    EXPECT_EQ(stage.numChildren(), 0);
}

using MaskOfContext = test::CoreServices;

TEST_F(MaskOfContext, TakesStageFolderAndTimersFromTheContext) {
    std::optional<bool> made;
    // Here the services come from a context rather than being put together by hand, which covers
    // the wiring that the fixture above replaces.
    generateMaskFile::genMaskFile(maskServicesOf(ctx()), 120, 80, [&](bool m) { made = m; });
    for (int frame = 0; frame < 120 && !made; ++frame) advance(1000.0 / 60);
    EXPECT_EQ(made, std::optional<bool>(true));
    EXPECT_TRUE(std::filesystem::exists(folder / "mask-120x80.png"));
}

}  // namespace
}  // namespace game::generateMaskFile
