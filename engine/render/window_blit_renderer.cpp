#include "engine/render/window_blit_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/log.h"

namespace qe {
namespace {

// RGBA bytes -> 0xAARRGGBB words (SDL's ARGB8888 and RGB888, what X servers give): the one pass
// over the frame's pixels per frame, simple enough for the compiler to vectorise.
void rgbaToArgbRows(const SDL_Surface* from, SDL_Surface* to) {
    const int w = from->w;
    for (int y = 0; y < from->h; ++y) {
        const auto* src = static_cast<const std::uint8_t*>(from->pixels) + static_cast<std::ptrdiff_t>(y) * from->pitch;
        auto* dst = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(to->pixels) +
                                                     static_cast<std::ptrdiff_t>(y) * to->pitch);
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = src + 4 * x;
            dst[x] = 0xFF000000u | static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
        }
    }
}

}  // namespace

std::unique_ptr<WindowBlitRenderer> WindowBlitRenderer::create(SDL_Window* window, int contentScale,
                                                               float bleedPoints) {
    if (!window) return nullptr;
    if (contentScale < 1) contentScale = 1;
    // The window's pixel buffer as the system gives it; without the hint SDL would put it on an
    // accelerated renderer (a software GL, on the machines this backend is for).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!SDL_GetWindowSurface(window)) {
        log::error(std::string("render: the window has no pixel buffer: ") + SDL_GetError());
        return nullptr;
    }
    const int w = static_cast<int>(std::lround((480 + 2 * bleedPoints) * contentScale)), h = 320 * contentScale;
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* drawer = frame ? SDL_CreateSoftwareRenderer(frame) : nullptr;
    if (!drawer) {
        log::error(std::string("render: cannot create the window's frame: ") + SDL_GetError());
        if (frame) SDL_FreeSurface(frame);
        return nullptr;
    }
    SDL_FillRect(frame, nullptr, 0);
    SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);  // copied to the window as it is
    return std::unique_ptr<WindowBlitRenderer>(new WindowBlitRenderer(drawer, frame, window, contentScale, bleedPoints));
}

WindowBlitRenderer::WindowBlitRenderer(SDL_Renderer* frameRenderer, SDL_Surface* frame, SDL_Window* window,
                                       int contentScale, float bleed)
    : SoftwareRenderer(frameRenderer, frame, contentScale, bleed, false), window_(window) {}

PixelRect WindowBlitRenderer::placement(int w, int h) const {
    const int fw = outputWidth(), fh = outputHeight();
    if (w <= 0 || h <= 0 || fw <= 0 || fh <= 0) return {0, 0, fw, fh};
    const double k = std::min(static_cast<double>(w) / fw, static_cast<double>(h) / fh);
    const int pw = static_cast<int>(std::lround(fw * k)), ph = static_cast<int>(std::lround(fh * k));
    return {(w - pw) / 2, (h - ph) / 2, pw, ph};
}

void WindowBlitRenderer::endFrame() {
    SDL_RenderFlush(sdl());  // what SDL queued lands in the frame
    SDL_Surface* out = SDL_GetWindowSurface(window_);  // asked again each frame: a resize makes a new one
    if (!out) return;
    SDL_Surface* frame = surface();
    const Uint32 f = out->format->format;
    if (out->w == frame->w && out->h == frame->h && (f == SDL_PIXELFORMAT_ARGB8888 || f == SDL_PIXELFORMAT_RGB888)) {
        rgbaToArgbRows(frame, out);
    } else {
        SDL_FillRect(out, nullptr, SDL_MapRGB(out->format, 0, 0, 0));
        const PixelRect p = placement(out->w, out->h);
        SDL_Rect dst{p.x, p.y, p.w, p.h};
        SDL_BlitScaled(frame, nullptr, out, &dst);
    }
    SDL_UpdateWindowSurface(window_);
}

Transform WindowBlitRenderer::windowToOutput(float windowW, float windowH) const {
    SDL_Surface* out = SDL_GetWindowSurface(window_);
    const int pw = out ? out->w : outputWidth(), ph = out ? out->h : outputHeight();
    const PixelRect p = placement(pw, ph);
    const float toPixelsX = windowW > 0 ? static_cast<float>(pw) / windowW : 1;
    const float toPixelsY = windowH > 0 ? static_cast<float>(ph) / windowH : 1;
    const float toFrame = p.w > 0 ? static_cast<float>(outputWidth()) / static_cast<float>(p.w) : 1;
    return Transform::scale(toFrame, toFrame) *
           Transform::translate(-static_cast<float>(p.x), -static_cast<float>(p.y)) *
           Transform::scale(toPixelsX, toPixelsY);
}

SurfacePtr WindowBlitRenderer::readWindow() const {
    SDL_Surface* out = SDL_GetWindowSurface(window_);
    return SurfacePtr(out ? SDL_ConvertSurfaceFormat(out, SDL_PIXELFORMAT_RGBA32, 0) : nullptr);
}

}  // namespace qe
