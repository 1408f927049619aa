#pragma once
// Shared by the engine's display-side tests: the dummy video driver, a temporary folder per
// test, picture files written for real, and pixel reads from a headless frame.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/display/resources.h"
#include "engine/render/color.h"
#include "engine/render/surface.h"
#include "tests/support/temp_dir.h"

namespace qe::test {

inline void initHeadlessVideo() {
    static bool done = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        SDL_Init(SDL_INIT_VIDEO);
        std::atexit(SDL_Quit);
        return true;
    }();
    (void)done;
}

using TempDir = quellaro::test::TempDir;

// Writes a w x h PNG of one colour, with an optional inner rectangle of another colour.
inline void writePng(const std::string& path, int w, int h, Color fill, int ix = 0, int iy = 0, int iw = 0,
                     int ih = 0, Color inner = {}) {
    SurfacePtr s = makeSurface(w, h);
    SDL_Rect all{0, 0, w, h};
    SDL_FillRect(s.get(), &all, SDL_MapRGBA(s->format, fill.r, fill.g, fill.b, fill.a));
    if (iw > 0 && ih > 0) {
        SDL_Rect r{ix, iy, iw, ih};
        SDL_FillRect(s.get(), &r, SDL_MapRGBA(s->format, inner.r, inner.g, inner.b, inner.a));
    }
    ASSERT_TRUE(savePng(s.get(), path));
}

inline Color pixel(SDL_Surface* s, int x, int y) {
    const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;  // RGBA32
    return {p[0], p[1], p[2], p[3]};
}

inline bool near(Color a, Color b, int tol = 8) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

// Counts warnings naming `needle` while alive.
class LogCapture {
public:
    LogCapture() {
        previous_ = log::setSink([this](log::Level, std::string_view m) { lines_.emplace_back(m); });
    }
    ~LogCapture() { log::setSink(previous_); }
    [[nodiscard]] int count(const std::string& needle) const {
        int n = 0;
        for (auto& l : lines_)
            if (l.find(needle) != std::string::npos) ++n;
        return n;
    }
    [[nodiscard]] int total() const { return static_cast<int>(lines_.size()); }

private:
    log::Sink previous_;
    std::vector<std::string> lines_;
};

// Restores the process-wide resource settings after a test.
struct ResourcesScope {
    Resources saved = resources();
    ~ResourcesScope() { resources() = saved; }
};

// A test with its own assets folder: the dummy video driver, no pictures cached from earlier
// tests, and the process-wide resource settings restored afterwards.
class AssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        initHeadlessVideo();
        clearSurfaceCache();
        resources().assetsDir = dir.str();
    }
    ResourcesScope scope;
    TempDir dir;
};

}  // namespace qe::test
