/*
 * Draws textures, rectangles and gradients through an SDL renderer, with positions mapped by the
 * transform each call is given. Picture draws go first to blitAffine, and to SDL only when it
 * declines. beginFrame resets target and clips, clears, and pushes the visible area as the first
 * clip; later clips are cut to the one below them. While a memory pass is open, work that only SDL
 * could do is not drawn but marks the pass as spoilt, and endMemoryPass reports it. Between calls
 * the SDL draw blend mode stays at BLEND, so methods that switch it off put it back.
 */
#include "engine/render/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/render/affine_blit.h"

namespace qe {

Texture::~Texture() {
    // SDL_DestroyRenderer frees the renderer's textures too, so a texture that outlives it must
    // not be destroyed again; the expired life token tells that case.
    if (!rendererLife_.expired() && texture_) SDL_DestroyTexture(texture_);
}

Renderer::Renderer(SDL_Renderer* renderer, int contentScale, float bleedPoints, bool canvas)
    : renderer_(renderer), contentScale_(contentScale < 1 ? 1 : contentScale), bleed_(bleedPoints), canvas_(canvas) {
    if (renderer_) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    updateView();
}

Renderer::~Renderer() {
    // These go while life_ still stands, so that their textures are destroyed through SDL and not
    // skipped by ~Texture.
    scratch_.clear();
    cache_.clear();
    life_.reset();  // textures still held elsewhere stop referring to SDL's memory
    if (renderer_) SDL_DestroyRenderer(renderer_);  // backends free theirs first and null it
}

void Renderer::updateView() {
    if (!renderer_) return;
    SDL_GetRendererOutputSize(renderer_, &outW_, &outH_);
    if (canvas_) {
        view_ = Transform::scale(static_cast<float>(contentScale_), static_cast<float>(contentScale_));
        visible_ = {0, 0, outW_, outH_};
        return;
    }
    // The view fits 480 by 320 points plus the bleed on both sides into the output at one scale
    // and centres it. An output of 1024x768 without bleed gives s = min(2.133, 2.4) = 2.133 and oy
    // = 42.67, so visible_ becomes {0, 43, 1024, 683} with bars above and below.
    float visW = 480.0f + 2 * bleed_;
    float s = std::min(outW_ / visW, outH_ / 320.0f);
    if (s <= 0) s = 1;
    float ox = (outW_ - visW * s) / 2;
    float oy = (outH_ - 320.0f * s) / 2;
    view_ = Transform::translate(ox + bleed_ * s, oy) * Transform::scale(s, s);
    visible_ = {static_cast<int>(std::lround(ox)), static_cast<int>(std::lround(oy)),
                static_cast<int>(std::lround(visW * s)), static_cast<int>(std::lround(320.0f * s))};
}

Transform Renderer::windowToOutput(float windowW, float windowH) const {
    return Transform::scale(windowW > 0 ? static_cast<float>(outW_) / windowW : 1,
                            windowH > 0 ? static_cast<float>(outH_) / windowH : 1);
}

std::shared_ptr<Texture> Renderer::texture(const std::string& path) {
    SharedSurface s = loadSurface(path);
    // A cached texture serves only while its source is the very surface loadSurface returns now; a
    // replaced surface gets a new texture. A null entry from an earlier failure does not count as
    // a hit, so creation is tried again.
    if (auto it = cache_.find(path); it != cache_.end() && it->second && it->second->source() == s.get())
        return it->second;
    std::shared_ptr<Texture> tex = s ? createTexture(s) : nullptr;
    cache_[path] = tex;
    return tex;
}

std::shared_ptr<Texture> Renderer::createTexture(SDL_Surface* surface) {
    if (!surface || !renderer_) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, surface);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return std::make_shared<Texture>(t, surface->w, surface->h, life_);
}

std::shared_ptr<Texture> Renderer::createTexture(const SharedSurface& surface) {
    auto tex = createTexture(surface.get());
    if (tex && surface->format->format == SDL_PIXELFORMAT_RGBA32) {
        tex->setSource(surface);
        tex->setShown(shownBox(surface.get()));
        tex->setOpaque(allOpaque(surface.get()));
        if (RowHoles h; !tex->opaque() && rowHoles(surface.get(), h)) tex->setHoles(std::move(h));
        if (ShownOutline o; shownOutline(surface.get(), o)) tex->setOutline(o);
    }
    return tex;
}

std::shared_ptr<Texture> Renderer::createTarget(int w, int h) {
    if (!renderer_ || w <= 0 || h <= 0) return nullptr;
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return std::make_shared<Texture>(t, w, h, life_);
}

void Renderer::setTarget(const Texture* target) {
    if (inMemoryPass()) {
        spoilMemoryPass();
        return;
    }
    target_ = target;
    SDL_SetRenderTarget(renderer_, target ? target->sdl() : nullptr);
    // SDL keeps clip state per target, so the current clip has to be set again after a switch.
    applyClip();
}

const Texture* Renderer::scratchTarget(int depth) {
    if (depth < 0) return nullptr;
    if (scratch_.size() <= static_cast<size_t>(depth)) scratch_.resize(static_cast<size_t>(depth) + 1);
    auto& t = scratch_[static_cast<size_t>(depth)];
    if (!t || t->width() != outW_ || t->height() != outH_) t = createTarget(outW_, outH_);
    return t.get();
}

void Renderer::clearToTransparent(const PixelRect& r) {
    if (inMemoryPass()) {
        spoilMemoryPass();
        return;
    }
    SDL_Rect rect{r.x, r.y, r.w, r.h};
    // With blending on, a fill of alpha 0 would leave the pixels as they were; without it the
    // zeros are written.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderFillRect(renderer_, &rect);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void Renderer::drawTexture(const Texture& texture, const PixelRect* src, const RectF& dst, const Transform& t,
                           Color tint) {
    SDL_Texture* tex = texture.sdl();
    if (!tex || t.alpha <= 0 || dst.empty()) return;
    // Transform and tint alpha multiply: 0.5 with a tint alpha of 200 gives 100. A product that
    // rounds to 0 ends the draw below.
    int alpha = static_cast<int>(std::lround(std::clamp(t.alpha, 0.0f, 1.0f) * tint.a));
    if (alpha <= 0) return;
    SDL_Rect srcRect;
    const SDL_Rect* srcPtr = nullptr;
    if (src) {
        srcRect = {src->x, src->y, src->w, src->h};
        srcPtr = &srcRect;
    }
    if (blitAffine(texture, src, dst, t, tint, alpha)) return;
    // SDL would draw to the renderer and not to the pass's surface, so the pass is given up as
    // incomplete instead.
    if (inMemoryPass()) {
        spoilMemoryPass();
        return;
    }
    SDL_SetTextureAlphaMod(tex, static_cast<Uint8>(alpha));
    SDL_SetTextureColorMod(tex, tint.r, tint.g, tint.b);
    if (t.axisAligned()) {
        Point p = t.apply(dst.x, dst.y);
        SDL_FRect d{p.x, p.y, dst.w * t.a, dst.h * t.d};
        SDL_RenderCopyF(renderer_, tex, srcPtr, &d);
        return;
    }
    // Any other affine transform: a textured quad of two triangles.
    float tw = static_cast<float>(texture.width()), th = static_cast<float>(texture.height());
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (src && tw > 0 && th > 0) {
        // Pixels become fractions of the texture: src {32, 0, 32, 64} in a 128x64 texture gives u
        // from 0.25 to 0.5 and v from 0 to 1.
        u0 = src->x / tw;
        v0 = src->y / th;
        u1 = (src->x + src->w) / tw;
        v1 = (src->y + src->h) / th;
    }
    SDL_Color c{tint.r, tint.g, tint.b, static_cast<Uint8>(alpha)};
    Point p0 = t.apply(dst.x, dst.y), p1 = t.apply(dst.x + dst.w, dst.y), p2 = t.apply(dst.x + dst.w, dst.y + dst.h),
          p3 = t.apply(dst.x, dst.y + dst.h);
    SDL_Vertex v[4] = {{{p0.x, p0.y}, c, {u0, v0}},
                       {{p1.x, p1.y}, c, {u1, v0}},
                       {{p2.x, p2.y}, c, {u1, v1}},
                       {{p3.x, p3.y}, c, {u0, v1}}};
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    // Tint and alpha travel in the vertex colours here; the mods stay on a texture between draws,
    // so they go back to neutral.
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_RenderGeometry(renderer_, tex, v, 4, idx, 6);
}

namespace {
SDL_Color toSdl(Color c, float alpha) {
    return {c.r, c.g, c.b, static_cast<Uint8>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * c.a))};
}
}  // namespace

void Renderer::fillRect(const RectF& r, const Transform& t, const Fill& fill) {
    if (t.alpha <= 0 || r.empty()) return;
    if (inMemoryPass()) {
        spoilMemoryPass();
        return;
    }
    if (!fill.isGradient && t.axisAligned()) {
        SDL_Color c = toSdl(fill.color, t.alpha);
        if (c.a == 0) return;
        Point p = t.apply(r.x, r.y);
        SDL_FRect d{p.x, p.y, r.w * t.a, r.h * t.d};
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        if (c.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);  // opaque: a copy
        SDL_RenderFillRectF(renderer_, &d);
        if (c.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        return;
    }
    // Corners: top-left, top-right, bottom-right, bottom-left.
    SDL_Color cols[4];
    if (!fill.isGradient) {
        for (auto& c : cols) c = toSdl(fill.color, t.alpha);
    } else {
        SDL_Color c1 = toSdl(fill.gradient.color1, t.alpha), c2 = toSdl(fill.gradient.color2, t.alpha);
        // Colours sit on the corners and SDL blends between them: Down gives both top corners
        // color1 and both bottom ones color2.
        switch (fill.gradient.direction) {
            case GradientDirection::Down: cols[0] = cols[1] = c1; cols[2] = cols[3] = c2; break;
            case GradientDirection::Up: cols[0] = cols[1] = c2; cols[2] = cols[3] = c1; break;
            case GradientDirection::Right: cols[0] = cols[3] = c1; cols[1] = cols[2] = c2; break;
            case GradientDirection::Left: cols[0] = cols[3] = c2; cols[1] = cols[2] = c1; break;
        }
    }
    Point pts[4] = {t.apply(r.x, r.y), t.apply(r.x + r.w, r.y), t.apply(r.x + r.w, r.y + r.h),
                    t.apply(r.x, r.y + r.h)};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = SDL_Vertex{{pts[i].x, pts[i].y}, cols[i], {0, 0}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, nullptr, v, 4, idx, 6);
}

void Renderer::strokeRect(const RectF& r, const Transform& t, float width, Color color) {
    if (width <= 0) return;
    // The stroke is centred on the edge. With r = {10, 10, 100, 50} and width 2 the top is {9, 9,
    // 102, 2} and the left side {9, 11, 2, 48}: the sides fit between top and bottom, so a
    // translucent colour is not laid twice at the corners.
    float h = width / 2;
    fillRect({r.x - h, r.y - h, r.w + width, width}, t, color);
    fillRect({r.x - h, r.y + r.h - h, r.w + width, width}, t, color);
    fillRect({r.x - h, r.y + h, width, r.h - width}, t, color);
    fillRect({r.x + r.w - h, r.y + h, width, r.h - width}, t, color);
}

void Renderer::pushClip(const PixelRect& r) {
    PixelRect c = r;
    if (!clips_.empty()) {
        const PixelRect& p = clips_.back();
        int x0 = std::max(c.x, p.x), y0 = std::max(c.y, p.y);
        int x1 = std::min(c.x + c.w, p.x + p.w), y1 = std::min(c.y + c.h, p.y + p.h);
        // A clip can only shrink the one below it: {80, 50, 50, 20} inside {0, 0, 100, 100}
        // becomes {80, 50, 20, 20}. Disjoint rectangles would give a negative size, which the max
        // turns into 0.
        c = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    clips_.push_back(c);
    applyClip();
}

void Renderer::popClip() {
    if (!clips_.empty()) clips_.pop_back();
    applyClip();
}

void Renderer::applyClip() {
    if (clips_.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const PixelRect& c = clips_.back();
    // SDL treats an empty clip rectangle as "no clip": keep one pixel outside instead.
    SDL_Rect r = c.w > 0 && c.h > 0 ? SDL_Rect{c.x, c.y, c.w, c.h} : SDL_Rect{-10, -10, 1, 1};
    SDL_RenderSetClipRect(renderer_, &r);
}

void Renderer::beginFrame(Color background) {
    target_ = nullptr;
    SDL_SetRenderTarget(renderer_, nullptr);
    clips_.clear();
    SDL_RenderSetClipRect(renderer_, nullptr);
    const bool whole = visible_.x <= 0 && visible_.y <= 0 && visible_.w >= outW_ && visible_.h >= outH_;
    const bool cleared = takeClearedOutput(background);
    if (whole) {
        SDL_SetRenderDrawColor(renderer_, background.r, background.g, background.b, background.a);
        if (!cleared) SDL_RenderClear(renderer_);
    } else {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        // A plain copy, not a blend: the software renderer blends pixel by pixel.
        SDL_Rect v{visible_.x, visible_.y, visible_.w, visible_.h};
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, background.r, background.g, background.b, background.a);
        SDL_RenderFillRect(renderer_, &v);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    // The base of the clip stack: it keeps later drawing off the bars, and one popClip too many
    // would take it away.
    pushClip(visible_);
}

bool Renderer::beginMemoryPass(SDL_Surface* into, int originX, int originY) {
    if (!into || into->format->format != SDL_PIXELFORMAT_RGBA32 || memorySpoilt_) return false;
    // Passes nest, and only the outermost has to ask drawsPicturesInMemory. After a spoil no new
    // pass opens until the outermost has ended.
    if (!inMemoryPass() && !drawsPicturesInMemory()) return false;
    memory_.push_back({into, originX, originY});
    return true;
}

bool Renderer::endMemoryPass() {
    if (memory_.empty()) return false;
    memory_.pop_back();
    // The flag lasts until the outermost pass ends, because a gap in an inner picture is a gap in
    // those around it: each enclosing endMemoryPass returns false as well.
    const bool whole = !memorySpoilt_;
    if (memory_.empty()) memorySpoilt_ = false;
    return whole;
}

bool Renderer::drawPixels(const Texture& pixels, int x, int y) {
    if (!pixels.source()) return false;
    const RectF dst{static_cast<float>(x), static_cast<float>(y), static_cast<float>(pixels.width()),
                    static_cast<float>(pixels.height())};
    // Pixels go one to one, untinted and at full alpha; unlike drawTexture this does not fall back
    // to SDL but returns false.
    return blitAffine(pixels, nullptr, dst, Transform{}, Color{}, 255);
}

SurfacePtr Renderer::readPixels(const PixelRect& r) const {
    SurfacePtr s = makeSurface(r.w, r.h);
    if (!s || !readPixelsInto(r, s.get())) return nullptr;
    return s;
}

bool Renderer::readPixelsInto(const PixelRect& r, SDL_Surface* out) const {
    if (inMemoryPass()) return false;
    // SDL writes r.w by r.h pixels with out's pitch and does not know its size, so a smaller
    // surface would be overrun.
    if (!out || out->w != r.w || out->h != r.h || out->format->format != SDL_PIXELFORMAT_RGBA32) return false;
    SDL_Rect rect{r.x, r.y, r.w, r.h};
    return SDL_RenderReadPixels(renderer_, &rect, SDL_PIXELFORMAT_RGBA32, out->pixels, out->pitch) == 0;
}

}  // namespace qe
