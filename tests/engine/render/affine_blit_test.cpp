// The headless blitter's fast paths (spans, whole-row copies, four pixels at a time, skipped
// margins) against its plain pixel-by-pixel form: the same pixels, exactly.
#include "engine/render/affine_blit.h"

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <tuple>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/render/surface.h"

namespace qe {
namespace {

// A picture with a transparent margin, runs of clear and opaque pixels and some in between.
SurfacePtr makePicture(int w, int h, std::mt19937& rng) {
    // Everything not written below stays clear, because makeSurface hands out a picture whose
    // pixels are all clear.
    SurfacePtr s = makeSurface(w, h);
    std::uniform_int_distribution<int> byte(0, 255), kind(0, 3);
    // The clear margin is uneven on purpose of the checks further down: two rows at the top and
    // bottom, three columns at the left, one at the right. At 37 by 23 that leaves columns 3 to 35
    // and rows 2 to 20.
    for (int y = 2; y < h - 2; ++y) {
        auto* row = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 3; x < w - 1; ++x) {
            std::uint8_t* p = row + x * 4;
            p[0] = static_cast<std::uint8_t>(byte(rng));
            p[1] = static_cast<std::uint8_t>(byte(rng));
            p[2] = static_cast<std::uint8_t>(byte(rng));
            const int k = kind(rng);
            // Of the four kinds, 0 is clear, 1 opaque, and 2 and 3 take a random alpha. Clear
            // pixels keep their random colours, so a path that let such a colour through would
            // show up in the comparison.
            p[3] = static_cast<std::uint8_t>(k == 0 ? 0 : k == 1 ? 255 : byte(rng));
        }
    }
    return s;
}

// Fills all four channels with noise, alpha included, so blending over translucent targets is
// tried as well. Only the w * 4 bytes of pixels in a row are written, not any padding the pitch
// adds.
SurfacePtr makeBackground(int w, int h, std::mt19937& rng) {
    SurfacePtr s = makeSurface(w, h);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w * 4; ++x) row[x] = static_cast<std::uint8_t>(byte(rng));
    }
    return s;
}

// One drawing, given with the same values to the fast and the plain blitter. dst is placed on the
// target by t, while src counts in picture pixels and clip in target pixels.
struct Case {
    std::string name;
    RectF dst;  // local rectangle
    Transform t;
    PixelRect src;  // w 0: the whole picture
    Color tint;
    int alpha;
    PixelRect clip;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Failures then show the case's name in place of a dump of its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The last argument of compose is the transform's own alpha, held at 1 here so that fading comes
// from the alpha of the case alone.
Transform at(float x, float y, float degrees, float sx, float sy) {
    return Transform::compose(x, y, degrees, sx, sy, 1);
}

// Leaning sideways: every row starts at another texel column.
Transform sheared(float x, float y, float sx, float lean) {
    Transform t = at(x, y, 0, sx, 1);
    // With no turn, c is how far x moves for each row down: a lean of 0.6 puts row 10 six pixels
    // further along than row 0.
    t.c = lean;
    return t;
}

// kWhite leaves colours as they are. kTint differs in each colour channel, so channels mixed up in
// a fast path cannot cancel out.
const Color kWhite{255, 255, 255, 255}, kTint{255, 128, 40, 255};
const PixelRect kAll{0, 0, 200, 120};

// The names must stay unique, since they become test names. The picture is 37 by 23, so an
// unscaled row leaves pixels over after groups of eight (four groups and 5) and of four (nine
// groups and 1). A dst starting at -18.5, -11.5 centres the picture on the origin, so that turns
// and mirrorings go about its middle.
const Case kCases[] = {
    {"unscaled", {0, 0, 37, 23}, at(20.f, 10.f, 0, 1, 1), {}, kWhite, 255, kAll},
    {"unscaled faded", {0, 0, 37, 23}, at(21.f, 11.f, 0, 1, 1), {}, kWhite, 140, kAll},
    {"unscaled tinted", {0, 0, 37, 23}, at(20.f, 10.f, 0, 1, 1), {}, kTint, 255, kAll},
    {"half-pixel offset", {-18.5f, -11.5f, 37, 23}, at(60.3f, 40.7f, 0, 1, 1), {}, kWhite, 255, kAll},
    {"doubled", {0, 0, 37, 23}, at(5.f, 5.f, 0, 2, 2), {}, kWhite, 200, kAll},
    {"stretched", {0, 0, 37, 23}, at(3.f, 7.f, 0, 3.7f, 0.6f), {}, kWhite, 255, kAll},
    {"shrunk a little", {-18.5f, -11.5f, 37, 23}, at(100.3f, 60.f, 0, 0.9f, 0.9f), {}, kWhite, 255, kAll},
    {"shrunk", {0, 0, 37, 23}, at(20.6f, 10.f, 0, 0.7f, 0.8f), {}, kTint, 200, kAll},
    {"shrunk to half", {0, 0, 37, 23}, at(20.f, 10.f, 0, 0.5f, 1), {}, kWhite, 255, kAll},
    {"shrunk and mirrored", {-18.5f, -11.5f, 37, 23}, at(100.f, 60.f, 0, -0.75f, 1.2f), {}, kWhite, 255, kAll},
    {"shrunk and clipped", {0, 0, 37, 23}, at(40.f, 10.f, 0, 0.8f, 0.8f), {}, kWhite, 255, {47, 0, 9, 120}},
    {"shrunk and sheared", {0, 0, 37, 23}, sheared(30.f, 10.f, 0.85f, 0.6f), {}, kWhite, 255, kAll},
    {"mirrored", {-18.5f, -11.5f, 37, 23}, at(100.f, 60.f, 0, -1.5f, 1), {}, kTint, 180, kAll},
    {"upside down", {-18.5f, -11.5f, 37, 23}, at(100.f, 60.f, 180, 1, 1), {}, kWhite, 255, kAll},
    {"quarter turn", {-18.5f, -11.5f, 37, 23}, at(100.f, 60.f, 90, 1, 1), {}, kWhite, 255, kAll},
    {"turned", {-18.5f, -11.5f, 37, 23}, at(100.f, 60.f, 33, 1.3f, 1.3f), {}, kWhite, 255, kAll},
    {"turned faded tinted", {-18.5f, -11.5f, 37, 23}, at(100.f, 60.f, -71, 2.1f, 0.8f), {}, kTint, 77, kAll},
    {"barely turned", {-18.5f, -11.5f, 37, 23}, at(100.f, 60.f, 0.01f, 1, 1), {}, kWhite, 255, kAll},
    {"thin sliver", {-18.5f, -0.5f, 37, 1}, at(100.f, 60.f, 3, 1, 0.3f), {}, kWhite, 255, kAll},
    {"frame of a sheet", {0, 0, 10, 9}, at(50.f, 30.f, 20, 2, 2), {12, 6, 10, 9}, kWhite, 255, kAll},
    {"clipped", {-18.5f, -11.5f, 37, 23}, at(100.f, 60.f, 45, 2, 2), {}, kWhite, 230, {87, 41, 29, 33}},
    {"over the edges", {-18.5f, -11.5f, 37, 23}, at(2.f, 118.f, 15, 3, 3), {}, kWhite, 255, kAll},
    {"tiny", {0, 0, 37, 23}, at(70.f, 20.f, 10, 0.08f, 0.1f), {}, kWhite, 255, kAll},
};

// Each case twice: eight pixels at a time where the processor allows it, and four at a time.
class AffineBlitTest : public ::testing::TestWithParam<std::tuple<Case, bool>> {
protected:
    // The choice of blitter outlives a test, so it is set back here. This also runs when an ASSERT
    // leaves the test body early.
    void TearDown() override { allowWideBlitter(true); }
};

// The same picture with every pixel made opaque.
SurfacePtr opaqueCopy(const SurfacePtr& picture) {
    SurfacePtr s = makeSurface(picture->w, picture->h);
    // Copying in one piece relies on both surfaces having the same pitch, which they get from
    // being made by makeSurface at the same size.
    std::memcpy(s->pixels, picture->pixels, static_cast<size_t>(picture->pitch) * picture->h);
    // Only alpha changes, so the colours that lay under clear pixels now count, and the untouched
    // margin turns into opaque black.
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) (static_cast<std::uint8_t*>(s->pixels) + y * s->pitch)[x * 4 + 3] = 255;
    return s;
}

// Each case for a picture with clear, opaque and translucent pixels, and for an opaque one said
// to be opaque (drawn unscaled, its rows are copied).
TEST_P(AffineBlitTest, FastPathsGiveThePlainPixels) {
    for (const bool opaque : {false, true}) {
        SCOPED_TRACE(opaque ? "opaque picture" : "picture with clear pixels");
        const Case& c = std::get<0>(GetParam());
        allowWideBlitter(std::get<1>(GetParam()));
        // A fixed seed, set anew in each round, gives both rounds the same colours and makes a
        // failure repeatable.
        std::mt19937 rng(7);
        SurfacePtr picture = makePicture(37, 23, rng);
        if (opaque) picture = opaqueCopy(picture);
        // The flag handed to the blitter below is a promise about the picture, so it is checked
        // against the pixels first.
        ASSERT_EQ(allOpaque(picture.get()), opaque);
        // All three targets start with the same noise: one for each blitter, and one left alone to
        // tell which pixels were drawn at all.
        SurfacePtr fast = makeBackground(200, 120, rng);
        SurfacePtr plain = makeSurface(200, 120), original = makeSurface(200, 120);
        std::memcpy(plain->pixels, fast->pixels, static_cast<size_t>(fast->pitch) * fast->h);
        std::memcpy(original->pixels, fast->pixels, static_cast<size_t>(fast->pitch) * fast->h);
        const PixelRect src = c.src.w > 0 ? c.src : PixelRect{0, 0, picture->w, picture->h};
        // The box is that of the whole picture even when src is just one frame of it. Its width
        // for the picture with a margin is 37 - 3 - 1 = 33.
        const PixelRect shown = shownBox(picture.get());
        ASSERT_EQ(shown.x, opaque ? 0 : 3);
        ASSERT_EQ(shown.w, opaque ? 37 : 33);

        // The braces hold what is known about the picture beforehand: its shown box, its outline
        // (none here) and whether it is opaque. These may save work but must not change a pixel,
        // which is why the plain form gets none of them.
        blitAffineRgba(fast.get(), c.clip, picture.get(), src, c.dst, c.t, c.tint, c.alpha, {&shown, nullptr, opaque});
        blitAffineRgbaPlain(plain.get(), c.clip, picture.get(), src, c.dst, c.t, c.tint, c.alpha);

        int changed = 0, differ = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 200; ++x) {
                const auto* f = static_cast<const std::uint8_t*>(fast->pixels) + y * fast->pitch + x * 4;
                const auto* p = static_cast<const std::uint8_t*>(plain->pixels) + y * plain->pitch + x * 4;
                const auto* o = static_cast<const std::uint8_t*>(original->pixels) + y * original->pitch + x * 4;
                if (std::memcmp(f, p, 4) != 0) {
                    // The count goes on for every differing pixel, but only the first five are
                    // described, so that a badly wrong case stays readable.
                    if (differ++ < 5)
                        ADD_FAILURE() << "pixel " << x << "," << y << ": fast " << int(f[0]) << "," << int(f[1]) << ","
                                      << int(f[2]) << "," << int(f[3]) << " plain " << int(p[0]) << "," << int(p[1])
                                      << "," << int(p[2]) << "," << int(p[3]);
                }
                // Drawn pixels are looked for in the plain result, the reference. The fast one is
                // held to the same clip by having to equal it.
                if (std::memcmp(p, o, 4) != 0) {
                    ++changed;
                    EXPECT_TRUE(x >= c.clip.x && y >= c.clip.y && x < c.clip.x + c.clip.w && y < c.clip.y + c.clip.h)
                        << "drawn outside the clip at " << x << "," << y;
                }
            }
        EXPECT_EQ(differ, 0);
        // Without this, a case placed wholly off the target or outside its clip would pass by
        // comparing two untouched backgrounds.
        EXPECT_GT(changed, 0);  // the case draws something
    }
}

// Combine pairs each case with false and true. The second value goes to allowWideBlitter and
// becomes the end of the test's name.
INSTANTIATE_TEST_SUITE_P(Cases, AffineBlitTest, ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Bool()),
                         [](const auto& testInfo) {
                             std::string n =
                                 std::get<0>(testInfo.param).name + (std::get<1>(testInfo.param) ? " wide" : " narrow");
                             // Test names may hold only letters, digits and underscores:
                             // "half-pixel offset wide" becomes "half_pixel_offset_wide". Another
                             // punctuation mark in a case name would need replacing here too.
                             for (char& ch : n)
                                 if (ch == ' ' || ch == '-') ch = '_';
                             return n;
                         });

// Opaque over anything gives the picture; clear leaves the target; half alpha lands halfway.
TEST(AffineBlitBlend, OpaqueClearAndHalfAreExact) {
    SurfacePtr picture = makeSurface(3, 1), target = makeSurface(3, 1);
    // An opaque pixel, a clear one that still carries a colour, and a red one at alpha 128, each
    // over its own pixel of bg.
    const std::uint8_t src[12] = {10, 20, 30, 255, 200, 100, 50, 0, 255, 0, 0, 128};
    const std::uint8_t bg[12] = {90, 80, 70, 60, 1, 2, 3, 4, 0, 0, 200, 255};
    std::memcpy(picture->pixels, src, 12);
    std::memcpy(target->pixels, bg, 12);
    blitAffineRgba(target.get(), {0, 0, 3, 1}, picture.get(), {0, 0, 3, 1}, {0, 0, 3, 1}, Transform{}, kWhite, 255);
    const auto* out = static_cast<const std::uint8_t*>(target->pixels);
    EXPECT_EQ(std::memcmp(out, src, 4), 0);
    EXPECT_EQ(std::memcmp(out + 4, bg + 4, 4), 0);
    // Red is 255 * 128 / 255 = 128 over a target red of 0. Blue keeps 127 / 255 of its 200, about
    // 99.6. Both may be off by one from rounding, while alpha over an opaque target must stay
    // exactly 255.
    EXPECT_NEAR(out[8], 128, 1);
    EXPECT_NEAR(out[10], 100, 1);
    EXPECT_EQ(out[11], 255);
}

// Two lone pixels, at (7, 2) and (3, 5), span columns 3 to 7 and rows 2 to 5, hence a box of 5 by
// 4. The first has alpha 1, so the faintest pixel already counts as shown. The offsets are worked
// out with rows of exactly 10 * 4 bytes.
TEST(AffineBlitShownBox, BoundsThePixelsThatArentClear) {
    SurfacePtr s = makeSurface(10, 8);
    EXPECT_EQ(shownBox(s.get()).w, 0);  // all clear
    auto* px = static_cast<std::uint8_t*>(s->pixels);
    px[(2 * 10 + 7) * 4 + 3] = 1;
    px[(5 * 10 + 3) * 4 + 3] = 255;
    const PixelRect b = shownBox(s.get());
    EXPECT_EQ(b.x, 3);
    EXPECT_EQ(b.y, 2);
    EXPECT_EQ(b.w, 5);
    EXPECT_EQ(b.h, 4);
}

// A band of random pixels lying aslant in its square, as a banknote in its picture: the outline's
// slabs cut the square's clear corners off the runs of a turned drawing.
SurfacePtr makeAslantBand(int side, std::mt19937& rng) {
    SurfacePtr s = makeSurface(side, side);
    std::uniform_int_distribution<int> byte(0, 255), kind(0, 3);
    // The angle is in radians, about 20 degrees. mid is the centre of the square, 32 for a side of
    // 64.
    const double c = std::cos(0.35), sn = std::sin(0.35), mid = side / 2.0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const double dx = x + 0.5 - mid, dy = y + 0.5 - mid;
            // Turns the pixel's centre into the band's own axes, then tests its half length and
            // half width, 26.88 and 14.08 for a side of 64. The corner pixel (0, 0) lies about
            // 40.4 from the middle along the band, so it stays clear.
            if (std::abs(dx * c + dy * sn) > side * 0.42 || std::abs(-dx * sn + dy * c) > side * 0.22) continue;
            std::uint8_t* p = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            for (int i = 0; i < 3; ++i) p[i] = static_cast<std::uint8_t>(byte(rng));
            const int k = kind(rng);
            // Unlike in makePicture, two of the four kinds are opaque here, so about half of the
            // band is solid.
            p[3] = static_cast<std::uint8_t>(k == 0 ? 0 : k == 1 ? byte(rng) : 255);
        }
    return s;
}

// First makes sure that the outline really is tighter than the shown box, then compares 120
// drawings at mostly random turns, sizes and places, with the outline handed to the fast blitter
// only.
TEST(AffineBlitOutline, TurnedDrawingsWithinTheOutlineGiveThePlainPixels) {
    std::mt19937 rng(3);
    SurfacePtr picture = makeAslantBand(64, rng);
    const PixelRect shown = shownBox(picture.get());
    ShownOutline outline;
    ASSERT_TRUE(shownOutline(picture.get(), outline));
    // The slabs cut the clear corners of the band's box off: along each, the band is much
    // narrower than its box.
    ASSERT_GE(outline.count, 2);
    // A slab bounds the shown pixels between lo and hi along the direction (cosine, sine). A box w
    // by h spans w * |c| + h * |sn| along it: 10 by 4 at (0.6, 0.8) spans 6 + 3.2 = 9.2. Each slab
    // must be more than 6 pixels narrower than that.
    for (int i = 0; i < outline.count; ++i) {
        const double c = outline.cosine[i], sn = outline.sine[i];
        const double boxWidth = shown.w * std::abs(c) + shown.h * std::abs(sn);
        EXPECT_LT(outline.hi[i] - outline.lo[i], boxWidth - 6) << i;
    }
    SurfacePtr empty = makeSurface(4, 4);
    ShownOutline none;
    EXPECT_FALSE(shownOutline(empty.get(), none));

    // Places reach from -20 to 220 across and, times 0.6, from -12 to 132 down, so some drawings
    // hang over the edges of the 200 by 120 target.
    std::uniform_real_distribution<float> angle(-400, 400), scale(0.5f, 1.6f), place(-20, 220);
    for (int round = 0; round < 120; ++round) {
        // The first eight rounds take the exact multiples of 45 degrees, 0 to 315, where edges run
        // along the axes or diagonals. Random angles would hardly ever hit these.
        const float degrees = round < 8 ? round * 45.0f : angle(rng), k = scale(rng);
        const Transform t = at(place(rng), place(rng) * 0.6f, degrees, k, round % 5 == 0 ? -k : k);
        const int alpha = round % 3 == 0 ? 255 : 170;
        SurfacePtr fast = makeBackground(200, 120, rng);
        SurfacePtr plain = makeSurface(200, 120);
        std::memcpy(plain->pixels, fast->pixels, static_cast<size_t>(fast->pitch) * fast->h);
        // Even rounds allow the wide blitter and odd ones do not. The mirroring of every fifth
        // round and the full alpha of every third therefore meet both settings.
        allowWideBlitter(round % 2 == 0);
        blitAffineRgba(fast.get(), kAll, picture.get(), {0, 0, 64, 64}, {-32, -32, 64, 64}, t, kWhite, alpha,
                       {&shown, &outline});
        blitAffineRgbaPlain(plain.get(), kAll, picture.get(), {0, 0, 64, 64}, {-32, -32, 64, 64}, t, kWhite, alpha);
        for (int y = 0; y < 120; ++y)
            ASSERT_EQ(std::memcmp(static_cast<const std::uint8_t*>(fast->pixels) + y * fast->pitch,
                                  static_cast<const std::uint8_t*>(plain->pixels) + y * plain->pitch, 200 * 4),
                      0)
                << "round " << round << " (" << degrees << " degrees, scale " << k << "), row " << y;
    }
    allowWideBlitter(true);
}

// A frame: random pixels at the sides of each row and a clear middle, whose width changes from
// row to row (none on some rows, as wide as the row on others).
SurfacePtr makeFrame(int w, int h, std::mt19937& rng) {
    SurfacePtr s = makeSurface(w, h);
    std::uniform_int_distribution<int> byte(0, 255), kind(0, 3);
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch;
        // A side of w and one of w / 2 both leave no gap. Otherwise the gap is w - 2 * side: at
        // width 160 it runs from 136 pixels in row 0 (columns 12 to 147) down to 20 in row 29.
        const int side = y % 7 == 3 ? w : y % 5 == 1 ? w / 2 : 12 + 2 * y;  // a full row, none, or growing
        for (int x = 0; x < w; ++x) {
            if (x >= side && x < w - side) continue;
            std::uint8_t* p = row + x * 4;
            for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(byte(rng));
            const int k = kind(rng);
            p[3] = static_cast<std::uint8_t>(k == 0 ? 0 : k == 1 ? 255 : byte(rng));
        }
    }
    return s;
}

// Checks the clear run found in some rows, then draws the frame with these runs given to the fast
// blitter, in both widths, and expects the plain pixels.
TEST(AffineBlitHoles, FramesSkipTheirClearMiddlesAndGiveThePlainPixels) {
    std::mt19937 rng(11);
    SurfacePtr frame = makeFrame(160, 30, rng);
    RowHoles holes;
    ASSERT_TRUE(rowHoles(frame.get(), holes));
    // The hole runs from lo up to but not including hi, so row 0 must cover at least 12 to 148. It
    // may be wider, as a random side pixel next to it can be clear too.
    EXPECT_LE(holes.lo[0], 12);  // row 0: sides of 12, clear between (and maybe a clear side pixel)
    EXPECT_GE(holes.hi[0], 148);
    EXPECT_EQ(holes.hi[3], holes.lo[3]) << "a full row has none";
    const PixelRect shown = shownBox(frame.get());
    struct Shape {
        const char* name;
        RectF dst;
        Transform t;
        Color tint;
        int alpha;
        PixelRect clip;
    };
    const PixelRect all{0, 0, 400, 120};
    // The clip in the middle, columns 60 to 109, falls wholly inside the hole of row 0, which lies
    // at 32 to 167 on the target, so that row has nothing to draw. The clip at a side keeps the
    // left end and cuts through the holes.
    const Shape shapes[] = {
        {"unscaled", {0, 0, 160, 30}, at(20.f, 10.f, 0, 1, 1), kWhite, 255, all},
        {"faded", {0, 0, 160, 30}, at(21.f, 11.f, 0, 1, 1), kWhite, 150, all},
        {"tinted", {0, 0, 160, 30}, at(20.f, 10.f, 0, 1, 1), kTint, 255, all},
        {"half-pixel offset", {-80, -15, 160, 30}, at(200.3f, 60.7f, 0, 1, 1), kWhite, 255, all},
        {"doubled", {0, 0, 160, 30}, at(5.f, 5.f, 0, 2, 2), kWhite, 200, all},
        {"stretched", {0, 0, 160, 30}, at(3.f, 7.f, 0, 2.3f, 0.6f), kWhite, 255, all},
        {"shrunk", {0, 0, 160, 30}, at(20.6f, 10.f, 0, 0.7f, 0.8f), kTint, 200, all},
        {"mirrored", {-80, -15, 160, 30}, at(200.f, 60.f, 0, -1.5f, 1), kWhite, 255, all},
        {"clipped in the middle", {0, 0, 160, 30}, at(20.f, 10.f, 0, 1, 1), kWhite, 255, {60, 0, 50, 120}},
        {"clipped at a side", {0, 0, 160, 30}, at(20.f, 10.f, 0, 1.5f, 1), kWhite, 255, {0, 0, 70, 120}},
        {"turned", {-80, -15, 160, 30}, at(200.f, 60.f, 25, 1, 1), kWhite, 255, all},
    };
    for (const bool wide : {true, false}) {
        allowWideBlitter(wide);
        for (const Shape& c : shapes) {
            SCOPED_TRACE(std::string(c.name) + (wide ? " wide" : " narrow"));
            SurfacePtr fast = makeBackground(400, 120, rng);
            SurfacePtr plain = makeSurface(400, 120);
            std::memcpy(plain->pixels, fast->pixels, static_cast<size_t>(fast->pitch) * fast->h);
            const PixelRect src{0, 0, frame->w, frame->h};
            // The fourth value in the braces hands over the holes. They are given for the turned
            // shape as well, where a target row crosses several picture rows.
            blitAffineRgba(fast.get(), c.clip, frame.get(), src, c.dst, c.t, c.tint, c.alpha,
                           {&shown, nullptr, false, &holes});
            blitAffineRgbaPlain(plain.get(), c.clip, frame.get(), src, c.dst, c.t, c.tint, c.alpha);
            // Whole buffers can be compared, any row padding included, because plain began as a
            // full copy of fast. EXPECT lets the loop run on, so the setting is put back after a
            // failure too.
            EXPECT_EQ(std::memcmp(fast->pixels, plain->pixels, static_cast<size_t>(fast->pitch) * fast->h), 0);
        }
    }
    allowWideBlitter(true);
}

}  // namespace
}  // namespace qe
