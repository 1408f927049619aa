/*
 * Draws through the software renderer without a window and checks single pixels of the frame read
 * back. Each test starts from a fresh renderer with an opaque black frame, draws shapes or small
 * pictures it has written itself, and reads the result. Pictures go from a file through the
 * renderer's texture cache to drawTexture, and every drawing is placed by a transform built on the
 * renderer's view. Blended colours are compared with a small tolerance for rounding.
 */
#include "engine/render/renderer.h"

#include <gtest/gtest.h>

#include "engine/render/software_renderer.h"
#include "tests/engine/support/headless.h"

namespace qe {
namespace {

// Video must be set up before the renderer is made, and the surface cache is emptied so that no
// picture from an earlier test is reused. If creation fails, the ASSERT in SetUp keeps the test
// body from running with a null r.
class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::initHeadlessVideo();
        clearSurfaceCache();
        r = SoftwareRenderer::create(1);
        ASSERT_TRUE(r);
        r->beginFrame({0, 0, 0, 255});
    }
    // Reads the whole frame back for a single pixel, so a test that needs several pixels of one
    // state can call readFrame once instead.
    Color at(int x, int y) {
        auto f = r->readFrame();
        return test::pixel(f.get(), x, y);
    }
    std::unique_ptr<SoftwareRenderer> r;
};

// The logical size is 480 by 320 and the scale multiplies it. The view maps the logical corner
// (480, 320) to the output corner (960, 640) at scale 2.
TEST_F(RendererTest, HeadlessFrameSizeFollowsTheContentScale) {
    EXPECT_EQ(r->outputWidth(), 480);
    EXPECT_EQ(r->outputHeight(), 320);
    auto big = SoftwareRenderer::create(2);
    EXPECT_EQ(big->outputWidth(), 960);
    EXPECT_EQ(big->outputHeight(), 640);
    Point p = big->view().apply(480, 320);
    EXPECT_FLOAT_EQ(p.x, 960);
    EXPECT_FLOAT_EQ(p.y, 640);
}

TEST_F(RendererTest, RotatedRectangleCoversItsTurnedCorners) {
    // 100 x 10 bar turned 90 degrees about (240, 160): now 10 wide and 100 high.
    Transform t = r->view() * Transform::compose(240, 160, 90, 1, 1, 1);
    r->fillRect({-50, -5, 100, 10}, t, Color{255, 255, 0, 255});
    // This point is 40 below the centre, inside the turned bar's half length of 50. The next one
    // is 40 to the right, where only an unturned bar would reach.
    EXPECT_TRUE(test::near(at(240, 200), {255, 255, 0, 255}));
    EXPECT_TRUE(test::near(at(280, 160), {0, 0, 0, 255}));
}

TEST_F(RendererTest, GradientFillRunsInItsDirection) {
    r->fillRect({0, 0, 100, 100}, r->view(), Gradient{{255, 0, 0, 255}, {0, 0, 255, 255}, GradientDirection::Right});
    Color left = at(2, 50), right = at(97, 50);
    // At 2 of 100 pixels the colour is still about 98 % red, near 249, so the limit of 230 leaves
    // room for rounding.
    EXPECT_GT(left.r, 230);
    EXPECT_LT(left.b, 25);
    EXPECT_GT(right.b, 230);
    EXPECT_LT(right.r, 25);
}

TEST_F(RendererTest, ClipRectanglesNestAndPop) {
    r->pushClip({0, 0, 100, 100});
    r->pushClip({50, 50, 100, 100});  // intersects to 50..100
    r->fillRect({0, 0, 480, 320}, r->view(), Color{255, 255, 255, 255});
    r->popClip();
    r->popClip();
    // Inside both clips. The next point lies in the inner rectangle only and the third in the
    // outer only, so either clip used alone would fail.
    EXPECT_TRUE(test::near(at(75, 75), {255, 255, 255, 255}));
    EXPECT_TRUE(test::near(at(120, 75), {0, 0, 0, 255}));
    EXPECT_TRUE(test::near(at(25, 25), {0, 0, 0, 255}));
    r->pushClip({10, 10, 0, 0});  // empty: nothing drawn
    r->fillRect({0, 0, 480, 320}, r->view(), Color{255, 0, 0, 255});
    r->popClip();
    EXPECT_TRUE(test::near(at(300, 300), {0, 0, 0, 255}));
}

// One path gives one shared texture object, and a missing file gives null. The transform's alpha
// of 0.5 turns white over black into about 128.
TEST_F(RendererTest, TexturesAreCachedByPathAndAlphaApplies) {
    test::TempDir dir;
    test::writePng(dir.file("w.png"), 10, 10, {255, 255, 255, 255});
    auto a = r->texture(dir.file("w.png"));
    auto b = r->texture(dir.file("w.png"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(r->texture(dir.file("missing.png")), nullptr);
    Transform t = r->view();
    t.alpha = 0.5f;
    r->drawTexture(*a, nullptr, {0, 0, 10, 10}, t);
    Color c = at(5, 5);
    EXPECT_NEAR(c.r, 128, 3);
}

TEST_F(RendererTest, TurnedScaledAndTintedPicturesLandWhereTheTransformSays) {
    test::TempDir dir;
    // Left half red, right half blue.
    test::writePng(dir.file("rb.png"), 20, 10, {255, 0, 0, 255}, 10, 0, 10, 10, {0, 0, 255, 255});
    auto tex = r->texture(dir.file("rb.png"));
    ASSERT_TRUE(tex);
    // Turned 90 degrees about (240, 160) and doubled: the red half now lies above the centre.
    Transform t = r->view() * Transform::compose(240, 160, 90, 2, 2, 1);
    r->drawTexture(*tex, nullptr, {-10, -5, 20, 10}, t);
    EXPECT_TRUE(test::near(at(240, 150), {255, 0, 0, 255}));
    EXPECT_TRUE(test::near(at(240, 170), {0, 0, 255, 255}));
    EXPECT_TRUE(test::near(at(240, 125), {0, 0, 0, 255}));  // beyond the 40-pixel length
    EXPECT_TRUE(test::near(at(252, 160), {0, 0, 0, 255}));  // beyond the 20-pixel width
    // Only the right half (source pixels), tinted half green, at half alpha over black.
    PixelRect right{10, 0, 10, 10};
    Transform flat = r->view() * Transform::compose(100, 100, 0, 1, 1, 0.5f);
    r->drawTexture(*tex, &right, {0, 0, 10, 10}, flat, Color{255, 128, 255, 255});
    Color c = at(105, 105);
    EXPECT_NEAR(c.b, 128, 3);
    EXPECT_NEAR(c.r, 0, 3);
    EXPECT_TRUE(test::near(at(111, 105), {0, 0, 0, 255}));
}

// The alphas multiply: 128 / 255 * 0.5 is about 0.251, so red is 64 and blue 200 * 0.749, about
// 150. The picture is five pixels wide so that one is left over after a group of four.
TEST_F(RendererTest, BlendingIsTheSameAcrossARowAndOverColour) {
    test::TempDir dir;
    test::writePng(dir.file("half.png"), 5, 1, {255, 0, 0, 128});  // 50 % red
    auto tex = r->texture(dir.file("half.png"));
    ASSERT_TRUE(tex);
    r->fillRect({0, 0, 480, 320}, r->view(), Color{0, 0, 200, 255});
    Transform t = r->view() * Transform::compose(10, 10, 0, 1, 1, 0.5f);  // and faded to 25 %
    r->drawTexture(*tex, nullptr, {0, 0, 5, 1}, t);
    auto f = r->readFrame();
    Color first = test::pixel(f.get(), 10, 10), last = test::pixel(f.get(), 14, 10);
    EXPECT_NEAR(first.r, 64, 2);
    EXPECT_NEAR(first.b, 150, 2);
    EXPECT_EQ(first.a, 255);
    EXPECT_EQ(first.r, last.r);  // four-at-a-time and one-at-a-time pixels agree
    EXPECT_EQ(first.b, last.b);
}

TEST_F(RendererTest, TextureOutlivingItsRendererIsHarmless) {
    test::TempDir dir;
    test::writePng(dir.file("w.png"), 4, 4, {255, 255, 255, 255});
    auto tex = r->texture(dir.file("w.png"));
    r.reset();
    // The handle stays usable without its renderer, but it no longer holds an SDL texture.
    EXPECT_EQ(tex->sdl(), nullptr);
    tex.reset();  // must not free twice
}

// Saves in the middle of a frame and loads the file again, checking the full output width and one
// drawn pixel.
TEST_F(RendererTest, SavesThePngOfTheFrame) {
    test::TempDir dir;
    r->fillRect({0, 0, 10, 10}, r->view(), Color{0, 255, 0, 255});
    ASSERT_TRUE(r->savePng(dir.file("f.png")));
    auto s = loadSurface(dir.file("f.png"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->w, 480);
    EXPECT_TRUE(test::near(test::pixel(s.get(), 5, 5), {0, 255, 0, 255}));
}

}  // namespace
}  // namespace qe
