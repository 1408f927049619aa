#include "engine/display/image.h"

#include <gtest/gtest.h>

#include "engine/display/group.h"
#include "engine/render/software_renderer.h"
#include "tests/engine/support/headless.h"

namespace qe {
namespace {

class ImageTest : public test::AssetsTest {
protected:
    void SetUp() override {
        AssetsTest::SetUp();
    }
};

TEST_F(ImageTest, PicksTheDoubleSizeVariantAtScaleTwo) {
    test::writePng(dir.file("coin.png"), 10, 8, {255, 0, 0, 255});
    test::writePng(dir.file("coin@2x.png"), 20, 16, {0, 0, 255, 255});
    test::writePng(dir.file("plain.png"), 10, 8, {0, 255, 0, 255});

    resources().contentScale = 1;
    Image one("coin.png");
    EXPECT_EQ(one.path(), dir.file("coin.png"));
    EXPECT_FLOAT_EQ(one.width, 10);

    resources().contentScale = 2;
    Image two("coin.png");
    EXPECT_EQ(two.path(), dir.file("coin@2x.png"));
    EXPECT_FLOAT_EQ(two.width, 10);  // points, not pixels
    EXPECT_FLOAT_EQ(two.height, 8);
    Image fallback("plain.png");  // no @2x file: the plain one
    EXPECT_EQ(fallback.path(), dir.file("plain.png"));
    EXPECT_FLOAT_EQ(fallback.width, 10);

    // Drawn at scale 2, the blue @2x pixels fill 20 x 16 output pixels.
    auto r = SoftwareRenderer::create(2);
    Group stage;
    Image* img = stage.emplace<Image>("coin.png");
    img->anchorX = img->anchorY = 0;
    r->beginFrame({0, 0, 0, 255});
    stage.draw(*r, r->view());
    auto frame = r->readFrame();
    EXPECT_EQ(frame->w, 960);
    EXPECT_TRUE(test::near(test::pixel(frame.get(), 19, 15), {0, 0, 255, 255}));
    EXPECT_TRUE(test::near(test::pixel(frame.get(), 21, 17), {0, 0, 0, 255}));
}

TEST_F(ImageTest, MissingFileGivesPlaceholderAndOneLogLine) {
    test::LogCapture logs;
    Group stage;
    Image* img = stage.emplace<Image>("nowhere/absent.png", 40, 24);
    EXPECT_TRUE(img->isPlaceholder());
    EXPECT_FLOAT_EQ(img->width, 40);
    EXPECT_FLOAT_EQ(img->height, 24);
    img->x = 100;
    img->y = 100;
    auto r = SoftwareRenderer::create(1);
    for (int i = 0; i < 3; ++i) {
        r->beginFrame({0, 0, 0, 255});
        stage.draw(*r, r->view());
    }
    stage.emplace<Image>("nowhere/absent.png");  // same file again: no new line
    EXPECT_EQ(logs.count("absent.png"), 1);
    auto frame = r->readFrame();
    Color c = test::pixel(frame.get(), 100, 100);
    bool checker = test::near(c, {255, 0, 255, 255}) || test::near(c, {128, 128, 128, 255});
    EXPECT_TRUE(checker);
    EXPECT_TRUE(test::near(test::pixel(frame.get(), 130, 100), {0, 0, 0, 255}));
}

TEST_F(ImageTest, ARewrittenFileIsReadAgain) {
    // A picture saved again under the same name (as a regenerated mask is) shows its new size.
    test::writePng(dir.file("mask-90x60.png"), 96, 64, {0, 0, 0, 255});
    EXPECT_FLOAT_EQ(Image("mask-90x60.png").width, 96);
    test::writePng(dir.file("other.png"), 100, 64, {0, 0, 0, 255});
    std::filesystem::rename(dir.file("other.png"), dir.file("mask-90x60.png"));  // written by someone else
    EXPECT_FLOAT_EQ(Image("mask-90x60.png").width, 100);
    // Deleted after it was read: the picture in memory still serves.
    std::filesystem::remove(dir.file("mask-90x60.png"));
    EXPECT_FALSE(Image("mask-90x60.png").isPlaceholder());
    // A file that was missing and then appears is found.
    test::LogCapture logs;
    EXPECT_TRUE(Image("late.png").isPlaceholder());
    test::writePng(dir.file("late.png"), 8, 8, {255, 255, 255, 255});
    EXPECT_FALSE(Image("late.png").isPlaceholder());
}

TEST_F(ImageTest, UndecodableFileIsAPlaceholderToo) {
    {
        FILE* f = std::fopen(dir.file("broken.png").c_str(), "wb");
        std::fputs("not a picture", f);
        std::fclose(f);
    }
    test::LogCapture logs;
    Image img("broken.png");
    EXPECT_TRUE(img.isPlaceholder());
    EXPECT_GT(img.width, 0);
    EXPECT_EQ(logs.count("broken.png"), 1);
}

}  // namespace
}  // namespace qe
