/*
 * Frames are drawn into an RGBA32 surface in memory, and endFrame() copies the finished one into
 * the window's own pixel buffer. The copy path depends on whether the sizes match and on the
 * window's pixel format; the two 32-bit paths can also clear the frame in the same pass.
 * takeClearedOutput() supplies the colour for that clearing and tells whether the previous copy
 * already did it. placement() decides where the frame lies in the window for drawing as well as
 * for windowToOutput(), so mapped positions agree with the picture.
 */
#include "engine/render/window_blit_renderer.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "engine/core/log.h"
#include "engine/render/window_copy.h"

namespace qe {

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
    // With a bleed of 10 points at scale 2 the frame is (480 + 20) * 2 = 1000 by 640 pixels.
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
    return std::unique_ptr<WindowBlitRenderer>(
        new WindowBlitRenderer(drawer, frame, window, contentScale, bleedPoints));
}

WindowBlitRenderer::WindowBlitRenderer(SDL_Renderer* frameRenderer, SDL_Surface* frame, SDL_Window* window,
                                       int contentScale, float bleed)
    : SoftwareRenderer(frameRenderer, frame, contentScale, bleed, false), window_(window) {}

// Example: a 960 x 640 frame in a 1920 x 1080 buffer gives k = min(2, 1.6875), so a picture of
// 1620 x 1080 at x = 150, y = 0.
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
        // Before the first takeClearedOutput() there is no colour, so the copy gets null and
        // leaves the frame's pixels as they are.
        copyToWindow(frame, out, background_ ? &*background_ : nullptr);
        cleared_ = background_.has_value();
    } else if (f == SDL_PIXELFORMAT_ARGB8888 || f == SDL_PIXELFORMAT_RGB888) {
        copyScaledToWindow(frame, out, placement(out->w, out->h), background_ ? &*background_ : nullptr);
        cleared_ = background_.has_value();
    } else {
        // SDL converts the pixels for other formats. This path does not wipe the frame, so it does
        // not set cleared_.
        SDL_FillRect(out, nullptr, SDL_MapRGB(out->format, 0, 0, 0));
        const PixelRect p = placement(out->w, out->h);
        SDL_Rect dst{p.x, p.y, p.w, p.h};
        SDL_BlitScaled(frame, nullptr, out, &dst);
    }
    SDL_UpdateWindowSurface(window_);
}

// True only if the last copy cleared the frame to this same colour. The flag is used up by asking,
// and the colour is kept for the next endFrame(): after a change of background the first answer is
// false.
bool WindowBlitRenderer::takeClearedOutput(Color background) {
    const bool cleared = cleared_ && background_ == background;
    cleared_ = false;
    background_ = background;
    return cleared;
}

// The product works from right to left: window units to buffer pixels, minus the letterbox offset,
// then to frame pixels. With the 1920 x 1080 example and a window of 960 x 540 units, (480, 270)
// becomes (960, 540), then (810, 540), then (480, 320), the centre of the frame.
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
