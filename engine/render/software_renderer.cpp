/*
 * Draws into an RGBA32 surface in memory through SDL's software renderer, but puts transformed
 * pictures straight into pixels with blitAffineRgba(). Both factories go through make(), which
 * creates the surface first and then the renderer on it. blitAffine() writes to the memory pass
 * under way if there is one, otherwise to the output surface, and declines when neither is
 * possible.
 */
#include "engine/render/software_renderer.h"

#include <SDL.h>

#include "engine/core/log.h"
#include "engine/render/affine_blit.h"

namespace qe {

std::unique_ptr<SoftwareRenderer> SoftwareRenderer::make(int wPixels, int hPixels, int contentScale, float bleed,
                                                         bool canvas) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, wPixels, hPixels, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        log::error(std::string("render: cannot create a headless frame: ") + SDL_GetError());
        return nullptr;
    }
    SDL_FillRect(s, nullptr, 0);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        log::error(std::string("render: cannot create the software renderer: ") + SDL_GetError());
        SDL_FreeSurface(s);
        return nullptr;
    }
    // The constructor is protected, so std::make_unique can't reach it. From here the object owns
    // both the renderer and the surface.
    return std::unique_ptr<SoftwareRenderer>(new SoftwareRenderer(r, s, contentScale, bleed, canvas));
}

std::unique_ptr<SoftwareRenderer> SoftwareRenderer::create(int contentScale, int widthPoints, int heightPoints) {
    if (contentScale < 1) contentScale = 1;
    // The visible width beyond 480 points is bleed on both sides.
    float bleed = (static_cast<float>(widthPoints) - 480.0f) / 2.0f;
    // For 568 x 320 points at scale 2, the bleed is (568 - 480) / 2 = 44 points and the surface is
    // 1136 x 640 pixels.
    return make(widthPoints * contentScale, heightPoints * contentScale, contentScale, bleed, false);
}

std::unique_ptr<SoftwareRenderer> SoftwareRenderer::createCanvas(int widthPoints, int heightPoints, int contentScale) {
    if (contentScale < 1) contentScale = 1;
    if (widthPoints < 1) widthPoints = 1;
    if (heightPoints < 1) heightPoints = 1;
    return make(widthPoints * contentScale, heightPoints * contentScale, contentScale, 0, true);
}

SoftwareRenderer::SoftwareRenderer(SDL_Renderer* r, SDL_Surface* s, int contentScale, float bleed, bool canvas)
    : Renderer(r, contentScale, bleed, canvas), surface_(s) {}

SoftwareRenderer::~SoftwareRenderer() {
    // The order matters: cached textures go while their renderer lives, then life_ expires so that
    // textures still held elsewhere stop handing out their SDL pointer. The surface goes last
    // because the renderer draws into it.
    scratch_.clear();
    cache_.clear();
    life_.reset();
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    SDL_FreeSurface(surface_);
}

bool SoftwareRenderer::blitAffine(const Texture& texture, const PixelRect* src, const RectF& dst, const Transform& t,
                                  Color tint, int alpha) {
    SDL_Surface* source = texture.source();
    if (!source) return false;
    const PixelRect whole{0, 0, source->w, source->h};
    const PictureFacts facts{texture.shown(), texture.outline(), texture.opaque(), texture.holes()};
    if (const MemoryTarget* m = memoryTarget()) {
        // The same drawing, moved by the memory's origin.
        const PixelRect c = clip();
        // With the origin at (100, 50), a clip starting at output pixel (110, 60) starts at (10,
        // 10) in the memory surface.
        const PixelRect moved{c.x - m->originX, c.y - m->originY, c.w, c.h};
        const Transform shifted =
            Transform::translate(static_cast<float>(-m->originX), static_cast<float>(-m->originY)) * t;
        blitAffineRgba(m->surface, moved, source, src ? *src : whole, dst, shifted, tint, alpha, facts);
        return true;
    }
    if (!drawsPicturesInMemory()) return false;
    // Otherwise draws queued earlier could run after this direct write and cover it.
    SDL_RenderFlush(renderer_);  // what SDL has queued lands first
    blitAffineRgba(surface_, clip(), source, src ? *src : whole, dst, t, tint, alpha, facts);
    return true;
}

bool SoftwareRenderer::drawsPicturesInMemory() const {
    // With a render target set, writing to surface_ would land in the output instead of the
    // target. The format is checked because a derived class can pass its own surface.
    return target() == nullptr && surface_->format->format == SDL_PIXELFORMAT_RGBA32;
}

// Qualified because the member's name hides the free function.
bool SoftwareRenderer::savePng(const std::string& path) const { return qe::savePng(surface_, path); }

}  // namespace qe
