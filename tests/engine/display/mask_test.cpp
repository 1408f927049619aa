// Masks drawn in a headless frame: the rectangle (clip) path and the general (composed) path.
#include <gtest/gtest.h>

#include <cstring>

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
    g->maskX = 50;        // window centre at stage (290, 160)
    g->maskScaleX = 2;    // 80 points wide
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
    EXPECT_TRUE(test::near(test::pixel(frame.get(), 240, 185), kRed));   // along the diagonal: inside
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

}  // namespace
}  // namespace qe
