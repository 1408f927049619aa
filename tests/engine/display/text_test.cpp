/*
 * Draws text into a headless frame and finds the glyphs by scanning the pixels, so alignment,
 * anchors and gradients are checked by what shows. Measured widths and heights are checked on text
 * objects that are never drawn. At scale 1 a point is a pixel, so ink columns compare directly
 * with positions in points.
 */
#include "engine/display/text.h"

#include <gtest/gtest.h>

#include "engine/display/group.h"
#include "engine/render/software_renderer.h"
#include "tests/engine/support/headless.h"

namespace qe {
namespace {

const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Columns holding any pixel brighter than the black background.
std::pair<int, int> inkColumns(SDL_Surface* s) {
    // A frame without ink returns {width, -1}, a first column beyond the last. Callers can tell it
    // from real text by checking that the first is less than the second.
    int x0 = s->w, x1 = -1;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            Color c = test::pixel(s, x, y);
            // The sum runs from 0 to 765, so the faintest edge pixels of white glyphs are left
            // out. The ink may therefore be a little narrower than the text, which the callers'
            // tolerances allow for.
            if (c.r + c.g + c.b > 150) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
            }
        }
    return {x0, x1};
}

class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::initHeadlessVideo();
        resources().contentScale = 1;
    }
    SurfacePtr draw(const Group& stage, int scale = 1) {
        // Each call replaces the renderer, so every frame starts from a new one at the requested
        // scale.
        renderer = SoftwareRenderer::create(scale);
        renderer->beginFrame({0, 0, 0, 255});
        stage.draw(*renderer, renderer->view());
        return renderer->readFrame();
    }
    // Declared before the renderer, so it is destroyed after it.
    test::ResourcesScope scope;
    std::unique_ptr<SoftwareRenderer> renderer;
};

TEST_F(TextTest, CentredTextHasItsPixelsCentred) {
    Group stage;
    TextOptions o{"Quellaro Wins", kFont, 24, Color{255, 255, 255, 255}, TextAlign::Center, 0};
    Text* t = stage.emplace<Text>(o);
    t->x = 240;
    t->y = 160;
    auto frame = draw(stage);
    auto [x0, x1] = inkColumns(frame.get());
    ASSERT_LT(x0, x1);
    // The midpoint of the ink must fall on x, within 3 pixels for the blank space beside the first
    // and last glyphs.
    EXPECT_NEAR((x0 + x1) / 2.0, 240.0, 3.0);
    EXPECT_NEAR(x1 - x0, t->width(), 6.0);
}

TEST_F(TextTest, LeftAndRightAnchorsPutTheTextOnEitherSide) {
    Group stage;
    Text* left = stage.emplace<Text>(TextOptions{"left", kFont, 20});
    left->anchorX = 0;
    left->x = 20;
    left->y = 100;
    auto frame = draw(stage);
    EXPECT_NEAR(inkColumns(frame.get()).first, 20, 3);

    Group stage2;
    Text* right = stage2.emplace<Text>(TextOptions{"right", kFont, 20});
    right->anchorX = 1;
    right->x = 460;
    right->y = 100;
    frame = draw(stage2);
    EXPECT_NEAR(inkColumns(frame.get()).second, 460, 3);
}

TEST_F(TextTest, WidthFollowsTheTextAndScaleKeepsPoints) {
    Text t(TextOptions{"ab", kFont, 20});
    float two = t.width();
    t.setText("abab");
    EXPECT_NEAR(t.width(), 2 * two, 2);
    t.setText("");
    EXPECT_FLOAT_EQ(t.width(), 0);
    // Empty text has no width but keeps a height, so a layout that stacks by height doesn't
    // collapse when a string is cleared.
    EXPECT_GT(t.height(), 0);

    resources().contentScale = 2;
    Text sharp(TextOptions{"abab", kFont, 20});
    EXPECT_NEAR(sharp.width(), 2 * two, 2);  // drawn at double resolution, measured in points
}

TEST_F(TextTest, GradientRunsFromTheFirstColourToTheSecond) {
    Group stage;
    TextOptions o{"MMMM", kFont, 60, Gradient{{255, 0, 0, 255}, {0, 0, 255, 255}, GradientDirection::Down}};
    Text* t = stage.emplace<Text>(o);
    t->x = 240;
    t->y = 160;
    auto frame = draw(stage);
    // Top rows of the glyphs lean red, bottom rows lean blue.
    int topY = -1, bottomY = -1;
    for (int y = 0; y < frame->h; ++y)
        for (int x = 0; x < frame->w; ++x) {
            Color c = test::pixel(frame.get(), x, y);
            // Red and blue trade off along the gradient, so their sum finds ink at any height,
            // where a test of one channel would miss one end.
            if (c.r + c.b > 200) {
                if (topY < 0) topY = y;
                bottomY = y;
            }
        }
    // The rows sampled below lie 2 pixels in from either edge; this gap keeps them well apart and
    // the top one above the bottom one.
    ASSERT_GT(bottomY, topY + 10);
    // Sums red and blue over a whole row. The black background adds nothing, so only the glyphs
    // decide which colour leads.
    auto rowColour = [&](int y) {
        long r = 0, b = 0;
        for (int x = 0; x < frame->w; ++x) {
            Color c = test::pixel(frame.get(), x, y);
            r += c.r;
            b += c.b;
        }
        return std::make_pair(r, b);
    };
    auto top = rowColour(topY + 2), bottom = rowColour(bottomY - 2);
    EXPECT_GT(top.first, top.second);
    EXPECT_GT(bottom.second, bottom.first);
}

TEST_F(TextTest, MissingFontFallsBackWithOneLogLine) {
    test::LogCapture logs;
    Text t(TextOptions{"hello", "/nowhere/font.ttf", 20});
    // The second text asks for the same missing font, and the log must still hold a single line
    // about it.
    Text again(TextOptions{"hello", "/nowhere/font.ttf", 20});
    EXPECT_GT(t.width(), 0);
    EXPECT_EQ(logs.count("font.ttf"), 1);
}

}  // namespace
}  // namespace qe
