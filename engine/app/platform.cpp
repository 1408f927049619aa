#include "engine/app/platform.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"

namespace qe {
namespace {

// SDL's video and event subsystems for the life of a platform (SDL counts nested starts).
class SdlVideo {
public:
    SdlVideo() : ok_(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) {
        if (!ok_) log::error(std::string("app: SDL video did not start: ") + SDL_GetError());
    }
    ~SdlVideo() {
        if (ok_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;
    [[nodiscard]] bool ok() const { return ok_; }

private:
    bool ok_;
};

class HeadlessPlatform final : public Platform {
public:
    bool pollEvents(Input&, Renderer&) override {
        if (!video_.ok()) return true;
        SDL_Event ev;
        while (SDL_PollEvent(&ev))
            if (ev.type == SDL_QUIT) return false;  // input is scripted only
        return true;
    }

private:
    SdlVideo video_;
};

// Where a window from an earlier run may open: on the display it overlaps (a useful part of
// it, at least 64 x 32), no larger than that display; else centred on the first display.
SDL_Rect startRect(const WindowPlacement& place) {
    constexpr int kMinWidth = 240, kMinHeight = 160;
    SDL_Rect want{place.x, place.y, std::max(place.width, kMinWidth), std::max(place.height, kMinHeight)};
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect bounds, seen;
        if (SDL_GetDisplayBounds(i, &bounds) != 0) continue;
        if (SDL_IntersectRect(&want, &bounds, &seen) && seen.w >= 64 && seen.h >= 32) {
            want.w = std::min(want.w, bounds.w);
            want.h = std::min(want.h, bounds.h);
            return want;
        }
    }
    SDL_Rect bounds{0, 0, want.w, want.h};
    SDL_GetDisplayBounds(0, &bounds);
    log::info("app: the window's last place is off every display; it opens centred");
    return {static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED),
            std::min(want.w, bounds.w), std::min(want.h, bounds.h)};
}

class WindowPlatform final : public Platform {
public:
    WindowPlatform(SDL_Window* window, bool fullscreen) : window_(window) {
        rememberPlace();  // the size to come back to when full screen ends
        if (fullscreen) setFullscreen(true);
    }
    ~WindowPlatform() override { SDL_DestroyWindow(window_); }

    [[nodiscard]] SDL_Window* window() const override { return window_; }

    [[nodiscard]] std::optional<WindowPlacement> placement() const override {
        WindowPlacement p = normal_;
        if (!fullscreen() && !(SDL_GetWindowFlags(window_) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED))) {
            SDL_GetWindowPosition(window_, &p.x, &p.y);
            SDL_GetWindowSize(window_, &p.width, &p.height);
        }
        p.fullscreen = fullscreen();
        return p;
    }

    bool pollEvents(Input& input, Renderer& renderer) override {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            if (ev.type == SDL_QUIT) return false;
            if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_MOVED) {
                rememberPlace();
                continue;
            }
            if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                rememberPlace();
                renderer.updateView();
                continue;
            }
            if (ev.type == SDL_KEYDOWN && ev.key.keysym.sym == SDLK_F11 && !ev.key.repeat) {
                setFullscreen(!fullscreen());
                renderer.updateView();
                continue;
            }
            // Window points -> output pixels (they differ on high-density screens) -> stage.
            int ww = 0, wh = 0;
            SDL_GetWindowSize(window_, &ww, &wh);
            const auto w = static_cast<float>(ww), h = static_cast<float>(wh);
            input.handleSdlEvent(ev, renderer.view().inverse() * renderer.windowToOutput(w, h), w, h);
        }
        // The drawable can change size without an event (full screen without a window manager,
        // or a toggle that takes effect a frame later): the picture always fits what is there.
        if (SDL_Renderer* r = renderer.sdl()) {
            int ow = 0, oh = 0;
            if (SDL_GetRendererOutputSize(r, &ow, &oh) == 0 && (ow != renderer.outputWidth() || oh != renderer.outputHeight()))
                renderer.updateView();
        }
        return true;
    }

private:
    [[nodiscard]] bool fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

    void setFullscreen(bool on) {
        if (on) rememberPlace();
        if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            log::warn(std::string("app: the window cannot change full screen: ") + SDL_GetError());
            return;
        }
        // Back to the ordinary size and place (not every video driver restores them itself).
        if (!on && normal_.width > 0 && normal_.height > 0) {
            SDL_SetWindowSize(window_, normal_.width, normal_.height);
            SDL_SetWindowPosition(window_, normal_.x, normal_.y);
        }
    }

    // The window's place and size while it is an ordinary window (not full screen, maximised or
    // minimised), which is what the next run opens at.
    void rememberPlace() {
        if (fullscreen() || (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED))) return;
        SDL_GetWindowPosition(window_, &normal_.x, &normal_.y);
        SDL_GetWindowSize(window_, &normal_.width, &normal_.height);
    }

    SdlVideo video_;  // started before the window is made (see makeWindowPlatform)
    SDL_Window* window_;
    WindowPlacement normal_;
};

}  // namespace

std::unique_ptr<Platform> makeWindowPlatform(const std::string& title, int w, int h,
                                             std::optional<WindowPlacement> place) {
    SdlVideo probe;  // keeps video up while the window is made; the platform holds its own start
    if (!probe.ok()) return nullptr;
    SDL_Rect r{static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED), w, h};
    if (place) r = startRect(*place);
    SDL_Window* win =
        SDL_CreateWindow(title.c_str(), r.x, r.y, r.w, r.h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!win) {
        log::error(std::string("render: cannot open the window: ") + SDL_GetError());
        return nullptr;
    }
    return std::make_unique<WindowPlatform>(win, place && place->fullscreen);
}

std::unique_ptr<Platform> makeHeadlessPlatform() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return std::make_unique<HeadlessPlatform>();
}

}  // namespace qe
