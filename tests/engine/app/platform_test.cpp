// The window platform opens the window where an earlier run left it (on the dummy video driver,
// whose one display is 1024 x 768), keeps that place sensible, and reports where the window is.
#include "engine/app/platform.h"

#include <cstring>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/app/app.h"
#include "tests/engine/support/headless.h"

namespace qe {
namespace {

class WindowPlacementTest : public test::AssetsTest {
protected:
    AppOptions options(std::optional<WindowPlacement> place) {
        AppOptions o;
        o.documentsDir = dir.file("documents");
        o.tempDir = dir.file("temp");
        o.assetsDir = dir.str();
        o.window = place;
        return o;
    }
    SDL_Rect display() {
        SDL_Rect b{0, 0, 0, 0};
        SDL_GetDisplayBounds(0, &b);
        return b;
    }
};

TEST_F(WindowPlacementTest, TheWindowOpensAtItsLastPlaceOrAtASensibleOne) {
    const SDL_Rect d = display();
    ASSERT_GT(d.w, 600);
    {
        App fresh(options(std::nullopt), desktopBackends());
        ASSERT_TRUE(fresh.ok());
        const auto place = fresh.windowPlacement();
        ASSERT_TRUE(place.has_value());
        // The default: 568 x 320 points at two pixels a point.
        EXPECT_EQ(place->width, 1136);
        EXPECT_EQ(place->height, 640);
        EXPECT_FALSE(place->fullscreen);
    }

    struct Case {
        const char* what;
        WindowPlacement asked;
        WindowPlacement opened;
    };
    const int cx = (d.w - 700) / 2, cy = (d.h - 400) / 2;
    const Case cases[] = {
        {"as it was", {100, 80, 700, 400, false}, {100, 80, 700, 400, false}},
        {"partly off the display", {-300, 40, 700, 400, false}, {-300, 40, 700, 400, false}},
        {"off every display: centred", {-5000, 9000, 700, 400, false}, {cx, cy, 700, 400, false}},
        {"larger than the display", {0, 0, 9000, 9000, false}, {0, 0, d.w, d.h, false}},
        {"too small to use", {10, 10, 3, 2, false}, {10, 10, 240, 160, false}},
    };
    for (const Case& c : cases) {
        App app(options(c.asked), desktopBackends());
        ASSERT_TRUE(app.ok()) << c.what;
        EXPECT_EQ(app.windowPlacement(), std::optional<WindowPlacement>(c.opened)) << c.what;
    }
}

// A full-screen window reports its ordinary size, so leaving full screen (F11) or the next run
// goes back to it.
TEST_F(WindowPlacementTest, FullScreenKeepsTheOrdinarySizeAndF11LeavesIt) {
    AppOptions o = options(WindowPlacement{120, 90, 640, 360, true});
    o.runMs = 1;
    App app(o, desktopBackends());
    ASSERT_TRUE(app.ok());
    EXPECT_EQ(app.windowPlacement(), std::optional<WindowPlacement>({120, 90, 640, 360, true}));

    SDL_Event ev;
    std::memset(&ev, 0, sizeof ev);
    ev.type = SDL_KEYDOWN;
    ev.key.state = SDL_PRESSED;
    ev.key.keysym.sym = SDLK_F11;
    ev.key.keysym.scancode = SDL_SCANCODE_F11;
    SDL_PushEvent(&ev);
    EXPECT_EQ(app.run(), 0);
    const auto after = app.windowPlacement();
    ASSERT_TRUE(after.has_value());
    EXPECT_FALSE(after->fullscreen);
    EXPECT_EQ(after->width, 640);
    EXPECT_EQ(after->height, 360);
}

TEST_F(WindowPlacementTest, HeadlessHasNoWindowToPlace) {
    AppOptions o = options(WindowPlacement{1, 2, 640, 360, false});
    o.headless = true;
    App app(o, headlessBackends());
    ASSERT_TRUE(app.ok());
    EXPECT_EQ(app.windowPlacement(), std::nullopt);
}

}  // namespace
}  // namespace qe
