/*
 * Captures small groups of coloured rectangles, as a PNG file or as a region of a rendered frame,
 * then checks size and sample pixels. Sizes given in points come out multiplied by the scale.
 */
#include "engine/display/capture.h"

#include <gtest/gtest.h>

#include "engine/display/group.h"
#include "engine/display/image.h"
#include "engine/display/rect.h"
#include "engine/render/software_renderer.h"
#include "tests/engine/support/headless.h"

namespace qe {
namespace {

TEST(Capture, GroupSavedAsPngAtItsBoxSize) {
    test::initHeadlessVideo();
    test::TempDir dir;
    Group stage;
    Group* g = stage.emplace<Group>();
    g->x = 100;
    g->y = 100;
    Rect* black = g->emplace<Rect>(60.f, 40.f, Color{0, 0, 0, 255});
    Rect* white = g->emplace<Rect>(20.f, 10.f, Color{255, 255, 255, 255});
    (void)black;
    (void)white;
    for (int scale : {1, 2}) {
        std::string file = dir.file("cap" + std::to_string(scale) + ".png");
        // The group's position of (100, 100) plays no part: its box is the 60 x 40 black
        // rectangle, so scale 2 gives 120 x 80 with the white centre at (60, 40).
        ASSERT_TRUE(saveObjectPng(*g, file, scale));
        clearSurfaceCache();
        auto s = loadSurface(file);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->w, 60 * scale);
        EXPECT_EQ(s->h, 40 * scale);
        EXPECT_TRUE(test::near(test::pixel(s.get(), 30 * scale, 20 * scale), {255, 255, 255, 255}));
        EXPECT_TRUE(test::near(test::pixel(s.get(), 2 * scale, 2 * scale), {0, 0, 0, 255}));
    }
    Group empty;
    test::LogCapture logs;
    EXPECT_FALSE(saveObjectPng(empty, dir.file("none.png")));
    EXPECT_EQ(logs.count("none.png"), 1);
}

TEST(Capture, RegionOfTheFrame) {
    test::initHeadlessVideo();
    auto r = SoftwareRenderer::create(2);
    Group stage;
    Rect* rect = stage.emplace<Rect>(10.f, 10.f, Color{0, 255, 0, 255});
    rect->x = 15;
    rect->y = 15;
    r->beginFrame({0, 0, 0, 255});
    stage.draw(*r, r->view());
    // The square spans points 10 to 20, so at scale 2 it fills pixels 0 to 19 of the capture: (5,
    // 5) is green, (25, 25) black.
    auto s = captureRegion(*r, {10, 10, 20, 20});
    ASSERT_TRUE(s);
    EXPECT_EQ(s->w, 40);
    EXPECT_TRUE(test::near(test::pixel(s.get(), 5, 5), {0, 255, 0, 255}));
    EXPECT_TRUE(test::near(test::pixel(s.get(), 25, 25), {0, 0, 0, 255}));
}

}  // namespace
}  // namespace qe
