#include "engine/render/window_renderer.h"

#include <SDL.h>

#include "engine/core/log.h"

namespace qe {

std::unique_ptr<WindowRenderer> WindowRenderer::create(const std::string& title, int contentScale, float bleedPoints,
                                                       int windowScale) {
    if (windowScale < 1) windowScale = 1;
    int w = static_cast<int>((480 + 2 * bleedPoints) * windowScale), h = 320 * windowScale;
    SDL_Window* win = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!win) {
        log::error(std::string("render: cannot open the window: ") + SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC |
                                                      SDL_RENDERER_TARGETTEXTURE);
    if (!r) r = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        log::error(std::string("render: cannot create a renderer for the window: ") + SDL_GetError());
        SDL_DestroyWindow(win);
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    return std::unique_ptr<WindowRenderer>(new WindowRenderer(win, r, contentScale, bleedPoints));
}

WindowRenderer::WindowRenderer(SDL_Window* w, SDL_Renderer* r, int contentScale, float bleed)
    : Renderer(r, contentScale, bleed), window_(w) {}

WindowRenderer::~WindowRenderer() {
    scratch_.clear();
    cache_.clear();
    life_.reset();
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    SDL_DestroyWindow(window_);
}

void WindowRenderer::endFrame() { SDL_RenderPresent(renderer_); }

void WindowRenderer::toggleFullscreen() {
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    updateView();
}

}  // namespace qe
