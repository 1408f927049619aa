// The rain behind the feature-finished window: the notes the window's opaque back covers aren't
// drawn, and the frame is the same to the last byte at every stage of the window. With
// QUELLARO_SHOTS_DIR set, the frames are kept there as PNG for a person to look at.
#include "game/celebrations/rain_layer.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/render/surface.h"
#include "game/celebrations/bonus_window.h"
#include "tests/game/celebrations/show_fixture.h"

namespace {

using namespace game;
using RainLayer = game::test::ShowFixture;

TEST(RainLayerCover, TheOpaqueMiddleLeavesRoundedCornersAndRefusesAHole) {
    qe::SurfacePtr s = qe::makeSurface(40, 30);
    auto set = [&](int x, int y, std::uint8_t a) { static_cast<std::uint8_t*>(s->pixels)[y * s->pitch + x * 4 + 3] = a; };
    for (int y = 2; y < 28; ++y)
        for (int x = 3; x < 37; ++x) set(x, y, 255);
    for (int i = 0; i < 3; ++i)  // rounded corners: clear top left, partly clear bottom right
        for (int j = 0; j < 3; ++j) set(3 + i, 2 + j, 0), set(36 - i, 27 - j, 120);
    const qe::PixelRect m = specWin::opaqueMiddle(s.get());
    EXPECT_EQ(m.x, 3 + 3);
    EXPECT_EQ(m.y, 2 + 3);
    EXPECT_EQ(m.w, 34 - 6);
    EXPECT_EQ(m.h, 26 - 6);
    set(20, 15, 200);  // a partly clear pixel in the middle: no opaque middle at all
    EXPECT_EQ(specWin::opaqueMiddle(s.get()).w, 0);
}

TEST_F(RainLayer, NotesBehindTheWindowAreLeftOutWithoutChangingAPixel) {
    showBonusWindow::Request r;
    r.kind = "Bonus";
    r.view = view;
    r.win = 5000;
    qe::Group* group = showBonusWindow::show(ctx(), r);
    ASSERT_NE(group, nullptr);
    auto* layer = dynamic_cast<specWin::RainLayer*>(group->child(0));
    auto* window = dynamic_cast<qe::Group*>(group->child(1));
    ASSERT_TRUE(layer && window);
    auto* back = dynamic_cast<qe::Image*>(window->child(0));
    ASSERT_TRUE(back);
    ASSERT_NE(back->path().find("bonus_finished_back"), std::string::npos);

    const double t0 = now();
    // Opening (fading in: nothing hidden), the fullest rain, breathing, closing (growing, fading).
    for (double at : {300.0, 1700.0, 3100.0, 5350.0}) {
        SCOPED_TRACE(at);
        advanceTo(t0 + at);
        ASSERT_GT(layer->numChildren(), 100);
        app->drawFrame();
        qe::SurfacePtr hidden = app->renderer().readFrame();
        layer->clearCover();
        app->drawFrame();
        qe::SurfacePtr all = app->renderer().readFrame();
        layer->setCover(back);
        ASSERT_TRUE(hidden && all);
        if (const char* keep = std::getenv("QUELLARO_SHOTS_DIR"))
            qe::savePng(hidden.get(), std::string(keep) + "/finished_window_" + std::to_string(int(at)) + ".png");
        int differ = 0;
        for (int y = 0; y < all->h; ++y)
            differ += std::memcmp(static_cast<const std::uint8_t*>(hidden->pixels) + y * hidden->pitch,
                                  static_cast<const std::uint8_t*>(all->pixels) + y * all->pitch,
                                  static_cast<size_t>(all->w) * 4) != 0;
        EXPECT_EQ(differ, 0) << "rows that differ";
    }
}

}  // namespace
