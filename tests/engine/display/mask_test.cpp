// Masks drawn in a headless frame: the rectangle (clip) path and the general (composed) path, the
// latter both in memory and, for content memory can't take, through a render target.
#include <cstring>

#include <gtest/gtest.h>

#include "engine/display/group.h"
#include "engine/display/image.h"
#include "engine/display/rect.h"
#include "engine/render/software_renderer.h"
#include "tests/engine/support/headless.h"

namespace qe {
namespace {

class MaskTest : public test::AssetsTest {
protected:
    void SetUp() override {
        AssetsTest::SetUp();
        resources().contentScale = 1;
        test::writePng(dir.file("red.png"), 100, 100, {255, 0, 0, 255});
        // Black 100 x 100 with a white 40 x 40 window in the middle.
        test::writePng(dir.file("window.png"), 100, 100, {0, 0, 0, 255}, 30, 30, 40, 40, {255, 255, 255, 255});
    }
    SurfacePtr drawFrame(const Group& stage) {
        renderer = SoftwareRenderer::create(1);
        renderer->beginFrame({0, 0, 80, 255});
        stage.draw(*renderer, renderer->view());
        return renderer->readFrame();
    }
    std::unique_ptr<SoftwareRenderer> renderer;
};

const Color kRed{255, 0, 0, 255}, kBackground{0, 0, 80, 255};

TEST_F(MaskTest, RectangleMaskClipsAnImage) {
    Group stage;
    Image* img = stage.emplace<Image>("red.png");
    img->x = 240;
    img->y = 160;
    img->setMask("window.png");
    auto frame = drawFrame(stage);
    EXPECT_TRUE(test::near(test::pixel(frame.get(), 240, 160), kRed));
    EXPECT_TRUE(test::near(test::pixel(frame.get(), 221, 141), kRed));
    EXPECT_TRUE(test::near(test::pixel(frame.get(), 200, 160), kBackground));  // image, but masked
    EXPECT_TRUE(test::near(test::pixel(frame.get(), 240, 195), kBackground));
    EXPECT_TRUE(test::near(test::pixel(frame.get(), 100, 100), kBackground));  // no image at all
}

TEST_F(MaskTest, MaskFollowsItsOffsetAndScaleOnAGroup) {
    Group stage;
    Group* g = stage.emplace<Group>();
    g->x = 240;
    g->y = 160;
    Rect* r = g->emplace<Rect>(200.f, 200.f, Color{255, 0, 0, 255});
    (void)r;
    g->setMask("window.png");
    g->maskX = 50;  // window centre at stage (290, 160)
    g->maskScaleX = 2;  // 80 points wide
    auto frame = drawFrame(stage);
    EXPECT_TRUE(test::near(test::pixel(frame.get(), 290, 160), kRed));
    EXPECT_TRUE(test::near(test::pixel(frame.get(), 252, 160), kRed));
    EXPECT_TRUE(test::near(test::pixel(frame.get(), 246, 160), kBackground));
    EXPECT_TRUE(test::near(test::pixel(frame.get(), 290, 182), kBackground));
}

TEST_F(MaskTest, RotatedMaskIsComposedPerPixel) {
    Group stage;
    Image* img = stage.emplace<Image>("red.png");
    img->x = 240;
    img->y = 160;
    img->setMask("window.png");
    img->maskRotation = 45;  // a diamond: not a clip rectangle any more
    auto frame = drawFrame(stage);
    EXPECT_TRUE(test::near(test::pixel(frame.get(), 240, 160), kRed));
    EXPECT_TRUE(test::near(test::pixel(frame.get(), 240, 185), kRed));  // along the diagonal: inside
    EXPECT_TRUE(test::near(test::pixel(frame.get(), 258, 178), kBackground));  // a square corner, cut
    EXPECT_TRUE(test::near(test::pixel(frame.get(), 100, 100), kBackground));
}

TEST_F(MaskTest, GreyMaskGivesPartialAlpha) {
    test::writePng(dir.file("grey.png"), 100, 100, {128, 128, 128, 255});
    Group stage;
    Image* img = stage.emplace<Image>("red.png");
    img->x = 240;
    img->y = 160;
    img->setMask("grey.png");
    auto frame = drawFrame(stage);
    Color c = test::pixel(frame.get(), 240, 160);
    EXPECT_NEAR(c.r, 128, 12);
    EXPECT_NEAR(c.b, 40, 12);
}

TEST_F(MaskTest, UnturnedMaskIsSampledAsATurnedOneIs) {
    // Grey around a white window: composed, not clipped. Unturned, the mask's columns and rows are
    // looked up once per composition; a whole turn takes the per-pixel way. Same pixels.
    test::writePng(dir.file("soft_window.png"), 100, 100, {70, 70, 70, 255}, 30, 30, 40, 40, {255, 255, 255, 255});
    Group stage;
    Group* g = stage.emplace<Group>();  // the mask on a still group, the picture turning in it
    g->x = 241.3f;
    g->y = 158.6f;
    Image* img = g->emplace<Image>("red.png");
    img->rotation = 30;
    img->alpha = 0.6f;  // partly clear content: the colours are divided by its alpha again
    g->setMask("soft_window.png");
    g->maskScaleX = 1.3f;
    g->maskScaleY = 0.7f;
    auto unturned = drawFrame(stage);
    g->maskRotation = 360;
    auto turned = drawFrame(stage);
    ASSERT_TRUE(unturned && turned);
    EXPECT_GT(test::pixel(unturned.get(), 241, 159).r, 120);
    const Color grey = test::pixel(unturned.get(), 241 - 40, 159);
    EXPECT_GT(grey.r, 40);
    EXPECT_LT(grey.r, 110);
    for (int y = 0; y < unturned->h; ++y)
        ASSERT_EQ(std::memcmp(static_cast<const Uint8*>(unturned->pixels) + y * unturned->pitch,
                              static_cast<const Uint8*>(turned->pixels) + y * turned->pitch,
                              static_cast<size_t>(unturned->w) * 4),
                  0)
            << "row " << y;
}

TEST_F(MaskTest, ComposedMaskFollowsChangesOfContentAndMask) {
    test::writePng(dir.file("blue.png"), 100, 100, {0, 0, 255, 255});
    Group stage;
    Image* img = stage.emplace<Image>("red.png");
    img->x = 240;
    img->y = 160;
    img->setMask("window.png");
    img->maskRotation = 45;
    auto frameOf = [&] {
        renderer->beginFrame({0, 0, 80, 255});
        stage.draw(*renderer, renderer->view());
        return renderer->readFrame();
    };
    renderer = SoftwareRenderer::create(1);
    auto first = frameOf();
    auto again = frameOf();  // nothing changed: the kept composition
    EXPECT_EQ(std::memcmp(first->pixels, again->pixels, static_cast<size_t>(first->pitch) * first->h), 0);
    EXPECT_TRUE(test::near(test::pixel(again.get(), 240, 185), kRed));

    img->tint = Color{0, 255, 0, 255};  // the content changes: red through a green tint is black
    auto tinted = frameOf();
    EXPECT_TRUE(test::near(test::pixel(tinted.get(), 240, 185), {0, 0, 0, 255}));
    EXPECT_TRUE(test::near(test::pixel(tinted.get(), 258, 178), kBackground));

    img->tint = Color{};
    img->maskRotation = 1;  // the mask nearly turns back: the square window's corner shows again
    auto turned = frameOf();
    EXPECT_TRUE(test::near(test::pixel(turned.get(), 258, 178), kRed));

    img->x = 100;  // the content moves out of the window
    auto moved = frameOf();
    EXPECT_TRUE(test::near(test::pixel(moved.get(), 240, 160), kBackground));
}

TEST_F(MaskTest, TurningContentUnderAStillMaskShowsEachAngle) {
    // Red on the left half, blue on the right.
    test::writePng(dir.file("halves.png"), 100, 100, kRed, 50, 0, 50, 100, {0, 0, 255, 255});
    Group stage;
    Image* img = stage.emplace<Image>("halves.png");
    img->x = 240;
    img->y = 160;
    img->setMask("window.png");
    img->maskRotation = 45;
    renderer = SoftwareRenderer::create(1);
    auto frameAt = [&](float degrees) {
        img->rotation = degrees;
        img->maskRotation = 45 - degrees;  // the mask stays still on the screen
        renderer->beginFrame(kBackground);
        stage.draw(*renderer, renderer->view());
        return renderer->readFrame();
    };
    auto first = frameAt(0);
    EXPECT_TRUE(test::near(test::pixel(first.get(), 225, 160), kRed));
    EXPECT_TRUE(test::near(test::pixel(first.get(), 255, 160), {0, 0, 255, 255}));
    EXPECT_TRUE(test::near(test::pixel(first.get(), 258, 178), kBackground));  // the diamond cuts the corner
    auto turned = frameAt(180);
    EXPECT_TRUE(test::near(test::pixel(turned.get(), 225, 160), {0, 0, 255, 255}));
    EXPECT_TRUE(test::near(test::pixel(turned.get(), 255, 160), kRed));
    EXPECT_TRUE(test::near(test::pixel(turned.get(), 258, 178), kBackground));
    auto quarter = frameAt(90);  // turned clockwise: red above, blue below
    EXPECT_TRUE(test::near(test::pixel(quarter.get(), 240, 150), kRed));
    EXPECT_TRUE(test::near(test::pixel(quarter.get(), 240, 170), {0, 0, 255, 255}));
    auto back = frameAt(0);
    EXPECT_EQ(std::memcmp(first->pixels, back->pixels, static_cast<size_t>(first->pitch) * first->h), 0);
}

TEST_F(MaskTest, ContentMemoryCantTakeIsDrawnThroughARenderTargetAlike) {
    // The same half-transparent picture under the same turned mask, once alone (drawn in memory)
    // and once beside a fill (which only a render target takes), lying outside the mask.
    test::writePng(dir.file("halves.png"), 100, 100, kRed, 50, 0, 50, 100, {0, 0, 255, 255});
    auto masked = [](Group& stage, bool withFill, float fillX = -150) {
        Group* g = stage.emplace<Group>();
        g->x = 240;
        g->y = 160;
        Image* img = g->emplace<Image>("halves.png");
        img->alpha = 0.5f;
        if (withFill) {
            Rect* far = g->emplace<Rect>(20.f, 20.f, Color{0, 255, 0, 255});
            far->x = fillX;
        }
        g->setMask("window.png");
        g->maskRotation = 30;
        g->maskScaleX = g->maskScaleY = 1.5f;
    };
    Group alone, beside;
    masked(alone, false);
    masked(beside, true);
    auto inMemory = drawFrame(alone);
    auto throughTarget = drawFrame(beside);
    auto again = drawFrame(beside);  // the second time it goes straight to the render target
    EXPECT_EQ(std::memcmp(throughTarget->pixels, again->pixels, static_cast<size_t>(again->pitch) * again->h), 0);
    int differing = 0;
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 480; ++x)
            if (!test::near(test::pixel(inMemory.get(), x, y), test::pixel(throughTarget.get(), x, y), 2)) ++differing;
    EXPECT_EQ(differing, 0);
    // Half of the red over the background, drawn once.
    const Color half = test::pixel(inMemory.get(), 230, 160);
    EXPECT_NEAR(half.r, 128, 4);
    EXPECT_NEAR(half.b, 40, 4);
    EXPECT_TRUE(test::near(test::pixel(inMemory.get(), 90, 160), kBackground));

    Group within;  // the fill inside the mask shows
    masked(within, true, 0);
    auto filled = drawFrame(within);
    EXPECT_TRUE(test::near(test::pixel(filled.get(), 240, 160), {0, 255, 0, 255}));
    EXPECT_TRUE(test::near(test::pixel(filled.get(), 230, 145), test::pixel(inMemory.get(), 230, 145), 2));
}

TEST_F(MaskTest, MaskedPictureInsideAMaskedGroupShowsWhereBothLetThrough) {
    Group stage;
    Group* g = stage.emplace<Group>();
    g->x = 240;
    g->y = 160;
    g->setMask("window.png");
    g->maskRotation = 45;  // a diamond reaching 28 points from the centre
    Image* img = g->emplace<Image>("red.png");
    img->setMask("window.png");
    img->maskRotation = 45;
    img->maskX = 20;  // the same diamond, 20 points to the right
    auto frame = drawFrame(stage);
    EXPECT_TRUE(test::near(test::pixel(frame.get(), 250, 160), kRed));  // in both
    EXPECT_TRUE(test::near(test::pixel(frame.get(), 225, 160), kBackground));  // in the group's only
    EXPECT_TRUE(test::near(test::pixel(frame.get(), 275, 160), kBackground));  // in the picture's only
}

}  // namespace
}  // namespace qe
