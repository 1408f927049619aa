#include "engine/app/backends.h"

#include <cstring>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/app/app.h"
#include "engine/display/factory.h"
#include "engine/render/software_renderer.h"
#include "engine/render/window_blit_renderer.h"
#include "engine/render/window_copy.h"
#include "tests/engine/support/headless.h"

namespace qe {
namespace {

class BackendsTest : public test::AssetsTest {
protected:
    AppOptions options(bool headless) {
        AppOptions o;
        o.headless = headless;
        o.documentsDir = dir.file("documents");
        o.tempDir = dir.file("temp");
        o.assetsDir = dir.str();
        return o;
    }

    // The same picture of rectangles, a picture, a turned picture and a gradient in any App.
    void buildScene(App& app) {
        Group& s = app.sceneLayer();
        newRect(s, -40, 0, 560, 320, Color{30, 60, 90, 255});
        newRect(s, 20, 30, 120, 80, Color{250, 200, 10, 255});
        newRect(s, 300, 200, 100, 60,
                Fill{Gradient{Color{255, 0, 0, 255}, Color{0, 0, 255, 128}, GradientDirection::Down}});
        Image* plain = newImage(s, "square.png");
        plain->x = 200;
        plain->y = 100;
        Image* turned = newImage(s, "square.png");
        turned->x = 380;
        turned->y = 110;
        turned->rotation = 33;
        turned->alpha = 0.7f;
        turned->xScale = 1.6f;
    }
};

int g_made = 0;

// Headless frames as wide as the window's: 568 points.
Backends wideHeadless() {
    Backends wide = headlessBackends();
    wide.name = "wide";
    wide.bleedPoints = 44;
    wide.renderer = [](Platform&, const AppOptions& o, float bleed) -> std::unique_ptr<Renderer> {
        ++g_made;
        return SoftwareRenderer::create(o.scale, static_cast<int>(480 + 2 * bleed));
    };
    return wide;
}

// A set of one's own: the App makes what the table says, e.g. a 568-point canvas in memory.
TEST_F(BackendsTest, AppRunsOnTheBackendsItIsGiven) {
    g_made = 0;
    App app(options(true), wideHeadless());
    ASSERT_TRUE(app.ok());
    EXPECT_EQ(g_made, 1);
    EXPECT_FLOAT_EQ(app.px(), 44);
    EXPECT_EQ(app.renderer().outputWidth(), 568);
    EXPECT_TRUE(app.options().headless);

    Backends broken = headlessBackends();
    broken.renderer = [](Platform&, const AppOptions&, float) -> std::unique_ptr<Renderer> { return nullptr; };
    App none(options(true), broken);
    EXPECT_FALSE(none.ok());
    EXPECT_EQ(none.run(), 1);
}

// On the dummy video driver the desktop set opens a window; SDL draws it on the processor, so
// the engine's blitter draws it, at two pixels per point, 568 points wide.
TEST_F(BackendsTest, DesktopWindowOnTheDummyDriverIsDrawnByTheBlitter) {
    App app(options(false), desktopBackends());
    ASSERT_TRUE(app.ok());
    EXPECT_FALSE(app.options().headless);
    EXPECT_EQ(app.contentScale(), 2);
    EXPECT_FLOAT_EQ(app.px(), 44);
    EXPECT_NE(dynamic_cast<WindowBlitRenderer*>(&app.renderer()), nullptr);
    EXPECT_EQ(app.renderer().outputWidth(), 1136);
    EXPECT_EQ(app.renderer().outputHeight(), 640);

    AppOptions accelerated = options(false);
    accelerated.renderer = RendererChoice::Accelerated;  // asked for: SDL's renderer, whatever it runs on
    App sdl(accelerated, desktopBackends());
    ASSERT_TRUE(sdl.ok());
    EXPECT_EQ(dynamic_cast<WindowBlitRenderer*>(&sdl.renderer()), nullptr);
}

// The window platform turns a click in the window into a touch at the stage point under it.
TEST_F(BackendsTest, WindowClickArrivesAtTheStagePointUnderIt) {
    AppOptions o = options(false);
    o.runMs = 1;  // one step: the events, then the touch is delivered
    App app(o, desktopBackends());
    ASSERT_TRUE(app.ok());
    std::vector<std::pair<float, float>> touches;
    Rect* all = newRect(app.sceneLayer(), -44, 0, 568, 320);
    all->addTouchListener([&](const TouchEvent& e) {
        if (e.phase == TouchPhase::Began) touches.emplace_back(e.x, e.y);
        return true;
    });
    SDL_Event ev;
    std::memset(&ev, 0, sizeof ev);
    ev.type = SDL_MOUSEBUTTONDOWN;
    ev.button.button = SDL_BUTTON_LEFT;
    ev.button.state = SDL_PRESSED;
    ev.button.x = 88 + 2 * 100;  // window pixels: 44 points of bleed, then 100 points in
    ev.button.y = 2 * 50;
    SDL_PushEvent(&ev);
    EXPECT_EQ(app.run(), 0);
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_NEAR(touches[0].first, 100, 0.01);
    EXPECT_NEAR(touches[0].second, 50, 0.01);
}

// What the software window shows is exactly the headless frame of the same width, frame after
// frame: a frame starts from the clear its predecessor's copy into the window made, so what the
// first frame drew must not show through where the second draws nothing. With both the copy that
// runs eight pixels at a time and the portable one.
TEST_F(BackendsTest, SoftwareWindowShowsTheHeadlessFrame) {
    test::writePng(dir.file("square@2x.png"), 60, 40, {0, 200, 90, 255}, 10, 10, 30, 12, {255, 255, 255, 160});
    for (const bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "eight pixels at a time" : "portable copy");
        allowWideWindowCopy(wide);
        AppOptions wo = options(false);
        wo.renderer = RendererChoice::Software;
        App window(wo, desktopBackends());
        AppOptions ho = options(true);
        ho.scale = 2;
        ho.scaleGiven = true;
        App headless(ho, wideHeadless());
        ASSERT_TRUE(window.ok() && headless.ok());
        buildScene(window);
        buildScene(headless);
        auto* blit = dynamic_cast<WindowBlitRenderer*>(&window.renderer());
        ASSERT_NE(blit, nullptr);
        for (int frame = 0; frame < 3; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            if (frame == 1) {
                // The backdrop goes and the turned picture moves: black shows where they were.
                for (App* app : {&window, &headless}) {
                    Group& s = app->sceneLayer();
                    s.child(0)->isVisible = false;
                    s.child(s.numChildren() - 1)->x = 120;
                }
            }
            window.drawFrame();
            SurfacePtr shown = blit->readWindow();
            headless.renderer().beginFrame({0, 0, 0, 255});
            headless.stage().draw(headless.renderer(), headless.renderer().view());
            SurfacePtr expected = headless.renderer().readFrame();
            ASSERT_TRUE(shown && expected);
            ASSERT_EQ(shown->w, 1136);
            ASSERT_EQ(shown->h, 640);
            ASSERT_EQ(expected->w, 1136);
            // A window has no alpha channel: the colours are compared.
            int differing = 0;
            for (int y = 0; y < 640; ++y)
                for (int x = 0; x < 1136; ++x) {
                    const Color a = test::pixel(shown.get(), x, y), b = test::pixel(expected.get(), x, y);
                    differing += a.r != b.r || a.g != b.g || a.b != b.b;
                }
            EXPECT_EQ(differing, 0) << "pixels that differ from the headless frame";
            const Color bleed = frame == 0 ? Color{30, 60, 90, 255} : Color{0, 0, 0, 255};
            EXPECT_TRUE(test::near(test::pixel(shown.get(), 10, 300), bleed));  // the bleed shows
            EXPECT_TRUE(test::near(test::pixel(shown.get(), 88 + 60, 80), {250, 200, 10, 255}));
        }
    }
    allowWideWindowCopy(true);
}

// A window of another size shows the frame scaled to fit, centred between black bars, frame
// after frame (each starting from the clear the last one's copy made).
TEST_F(BackendsTest, SoftwareWindowOfAnotherSizeShowsTheFrameLetterboxed) {
    test::writePng(dir.file("square@2x.png"), 60, 40, {0, 200, 90, 255}, 10, 10, 30, 12, {255, 255, 255, 160});
    AppOptions o = options(false);
    o.renderer = RendererChoice::Software;
    o.window = WindowPlacement{0, 0, 1000, 400, false};  // the frame at 0.625: 710 x 400 from x = 145
    App app(o, desktopBackends());
    ASSERT_TRUE(app.ok());
    buildScene(app);
    auto* blit = dynamic_cast<WindowBlitRenderer*>(&app.renderer());
    ASSERT_NE(blit, nullptr);
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        if (frame == 1) app.sceneLayer().child(0)->isVisible = false;  // the backdrop goes
        app.drawFrame();
        SurfacePtr shown = blit->readWindow();
        ASSERT_TRUE(shown);
        ASSERT_EQ(shown->w, 1000);
        ASSERT_EQ(shown->h, 400);
        EXPECT_TRUE(test::near(test::pixel(shown.get(), 10, 200), {0, 0, 0, 255}));  // a bar
        EXPECT_TRUE(test::near(test::pixel(shown.get(), 990, 20), {0, 0, 0, 255}));  // the other
        const Color bleed = frame == 0 ? Color{30, 60, 90, 255} : Color{0, 0, 0, 255};
        EXPECT_TRUE(test::near(test::pixel(shown.get(), 151, 187), bleed));  // frame pixel (10, 300)
        EXPECT_TRUE(test::near(test::pixel(shown.get(), 237, 50), {250, 200, 10, 255}));  // frame pixel (148, 80)
    }
}

}  // namespace
}  // namespace qe
