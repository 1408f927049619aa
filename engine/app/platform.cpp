#include "engine/app/platform.h"

#include <SDL.h>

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

class WindowPlatform final : public Platform {
public:
    explicit WindowPlatform(SDL_Window* window) : window_(window) {}
    ~WindowPlatform() override { SDL_DestroyWindow(window_); }

    [[nodiscard]] SDL_Window* window() const override { return window_; }

    bool pollEvents(Input& input, Renderer& renderer) override {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            if (ev.type == SDL_QUIT) return false;
            if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                renderer.updateView();
                continue;
            }
            if (ev.type == SDL_KEYDOWN && ev.key.keysym.sym == SDLK_F11 && !ev.key.repeat) {
                fullscreen_ = !fullscreen_;
                SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                renderer.updateView();
                continue;
            }
            // Window points -> output pixels (they differ on high-density screens) -> stage.
            int ww = 0, wh = 0;
            SDL_GetWindowSize(window_, &ww, &wh);
            const auto w = static_cast<float>(ww), h = static_cast<float>(wh);
            input.handleSdlEvent(ev, renderer.view().inverse() * renderer.windowToOutput(w, h), w, h);
        }
        return true;
    }

private:
    SdlVideo video_;  // started before the window is made (see makeWindowPlatform)
    SDL_Window* window_;
    bool fullscreen_ = false;
};

}  // namespace

std::unique_ptr<Platform> makeWindowPlatform(const std::string& title, int w, int h) {
    SdlVideo probe;  // keeps video up while the window is made; the platform holds its own start
    if (!probe.ok()) return nullptr;
    SDL_Window* win = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!win) {
        log::error(std::string("render: cannot open the window: ") + SDL_GetError());
        return nullptr;
    }
    return std::make_unique<WindowPlatform>(win);
}

std::unique_ptr<Platform> makeHeadlessPlatform() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return std::make_unique<HeadlessPlatform>();
}

}  // namespace qe
