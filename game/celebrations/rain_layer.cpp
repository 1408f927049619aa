/*
 * Draws a group of falling notes without the parts that an opaque picture painted later will
 * cover. setCover measures the opaque middle of the cover's picture once, in picture pixels; at
 * each draw hidden carries that box into output pixels, and drawContent draws the children only in
 * the bands of the clip around it. When hidden cannot vouch for a box, the whole group is drawn as
 * usual.
 */
#include "game/celebrations/rain_layer.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "engine/render/affine_blit.h"
#include "engine/render/renderer.h"
#include "engine/render/surface.h"

namespace game::specWin {
namespace {

bool opaqueAt(const SDL_Surface* s, int x, int y) {
    return static_cast<const std::uint8_t*>(s->pixels)[static_cast<std::ptrdiff_t>(y) * s->pitch + x * 4 + 3] == 255;
}

bool allOpaque(const SDL_Surface* s, const qe::PixelRect& r) {
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
            if (!opaqueAt(s, x, y)) return false;
    return true;
}

bool ringOpaque(const SDL_Surface* s, const qe::PixelRect& r) {
    for (int x = r.x; x < r.x + r.w; ++x)
        if (!opaqueAt(s, x, r.y) || !opaqueAt(s, x, r.y + r.h - 1)) return false;
    for (int y = r.y; y < r.y + r.h; ++y)
        if (!opaqueAt(s, r.x, y) || !opaqueAt(s, r.x + r.w - 1, y)) return false;
    return true;
}

}  // namespace

qe::PixelRect opaqueMiddle(SDL_Surface* picture) {
    const qe::PixelRect shown = qe::shownBox(picture);
    if (shown.w <= 0 || shown.h <= 0) return {};
    // Shrinks the box by a pixel a side until its border is opaque: 10x6 goes to 8x4, then 6x2.
    // Only then is the inside scanned, and a clear pixel there gives an empty box; no smaller one
    // is tried.
    for (int i = 0; 2 * i < std::min(shown.w, shown.h); ++i) {
        const qe::PixelRect r{shown.x + i, shown.y + i, shown.w - 2 * i, shown.h - 2 * i};
        if (ringOpaque(picture, r)) return allOpaque(picture, r) ? r : qe::PixelRect{};
    }
    return {};
}

void RainLayer::setCover(qe::Image* cover) {
    // Cleared first, so that every early return leaves no cover and the layer draws in full.
    cover_ = {};
    if (!cover || cover->isPlaceholder()) return;
    qe::SharedSurface picture = qe::loadSurface(cover->path());
    if (!picture || picture->format->format != SDL_PIXELFORMAT_RGBA32) return;
    opaque_ = opaqueMiddle(picture.get());
    pictureW_ = picture->w;
    pictureH_ = picture->h;
    if (opaque_.w > 0 && opaque_.h > 0) cover_ = cover->handle();
}

bool RainLayer::hidden(const qe::Renderer& renderer, const qe::Transform& t, qe::PixelRect& out) const {
    const auto* cover = dynamic_cast<const qe::Image*>(cover_.get());
    if (!cover || alpha <= 0 || !(cover->tint == qe::Color{})) return false;
    // The cover's transform from this layer's parent down, which must hold both.
    qe::Transform chain;
    float chainAlpha = 1;
    const qe::DisplayObject* o = cover;
    // Running out of parents before reaching this layer's parent means the cover hangs elsewhere
    // in the tree, so the chain would have no common start with t.
    for (; o && o != parent(); o = o->parent()) {
        if (!o->isVisible || o->hasMask()) return false;
        chain = o->localTransform() * chain;
        chainAlpha *= o->alpha;
    }
    if (!o) return false;
    const qe::Transform mine = localTransform();
    if (mine.determinant() == 0) return false;
    // t already holds this layer's own transform; the inverse takes it back to the shared parent
    // before the chain leads down to the cover.
    const qe::Transform ct = t * mine.inverse() * chain;  // cover's points -> output pixels
    // Drawn at full alpha (the blend then gives the picture's own pixels) and unturned.
    if ((t.alpha / alpha) * chainAlpha < 0.999f || ct.b != 0 || ct.c != 0 || ct.a <= 0 || ct.d <= 0) return false;
    // A picture 200 pixels wide shown 100 points wide gives kx 0.5; with anchorX 0.5, an opaque
    // box starting at pixel 20 then has its left edge at -50 + 10 = -40.
    const float kx = cover->width / static_cast<float>(pictureW_), ky = cover->height / static_cast<float>(pictureH_);
    const float left = -cover->anchorX * cover->width, top = -cover->anchorY * cover->height;
    const float x0 = ct.a * (left + opaque_.x * kx) + ct.tx, x1 = ct.a * (left + (opaque_.x + opaque_.w) * kx) + ct.tx;
    const float y0 = ct.d * (top + opaque_.y * ky) + ct.ty, y1 = ct.d * (top + (opaque_.y + opaque_.h) * ky) + ct.ty;
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1)) return false;
    // Pixels whose centres lie inside, less one on each side against rounding.
    const auto inner = [](float lo, float hi, int& a, int& b) {
        // Edges 10 and 20 give a = 11 and b = 19 (exclusive), so pixels 11 to 18 count as hidden.
        // The clamp keeps the cast within the range of int.
        a = static_cast<int>(std::clamp(std::ceil(lo - 0.5f), -1e6f, 1e6f)) + 1;
        b = static_cast<int>(std::clamp(std::floor(hi - 0.5f), -1e6f, 1e6f));
    };
    int hx0, hx1, hy0, hy1;
    inner(x0, x1, hx0, hx1);
    inner(y0, y1, hy0, hy1);
    const qe::PixelRect c = renderer.clip();
    hx0 = std::max(hx0, c.x), hy0 = std::max(hy0, c.y);
    hx1 = std::min(hx1, c.x + c.w), hy1 = std::min(hy1, c.y + c.h);
    if (hx0 >= hx1 || hy0 >= hy1) return false;
    out = {hx0, hy0, hx1 - hx0, hy1 - hy0};
    return true;
}

void RainLayer::drawContent(qe::Renderer& renderer, const qe::Transform& t) const {
    qe::PixelRect hole;
    if (!hidden(renderer, t, hole)) {
        qe::Group::drawContent(renderer, t);
        return;
    }
    // The clip less the hole, as four bands; each pixel lies in one, so every pixel still sees
    // the notes in their order.
    const qe::PixelRect c = renderer.clip();
    const int hx1 = hole.x + hole.w, hy1 = hole.y + hole.h;
    // Top and bottom span the whole clip, left and right only the hole's rows. A 480x320 clip at
    // the origin with a 200x100 hole at (100, 50) gives heights 50 and 170, then widths 100 and
    // 180.
    const qe::PixelRect bands[4] = {{c.x, c.y, c.w, hole.y - c.y},
                                    {c.x, hy1, c.w, c.y + c.h - hy1},
                                    {c.x, hole.y, hole.x - c.x, hole.h},
                                    {hx1, hole.y, c.x + c.w - hx1, hole.h}};
    for (int i = 0; i < numChildren(); ++i) {
        const qe::DisplayObject* o = child(i);
        qe::RectF local;
        const bool bounded = o->localBounds(local);
        qe::BoxF box;
        if (bounded) {
            box = qe::transformedBox(t * o->localTransform(), local.x, local.y, local.x + local.w, local.y + local.h);
            // A pixel of margin keeps a note that barely touches a band from being skipped; a
            // child without bounds is drawn in every band that is not empty.
            box.x0 -= 1, box.y0 -= 1, box.x1 += 1, box.y1 += 1;
        }
        for (const qe::PixelRect& b : bands) {
            if (b.w <= 0 || b.h <= 0) continue;
            if (bounded && (box.x1 <= static_cast<float>(b.x) || box.x0 >= static_cast<float>(b.x + b.w) ||
                            box.y1 <= static_cast<float>(b.y) || box.y0 >= static_cast<float>(b.y + b.h)))
                continue;
            renderer.pushClip(b);
            o->draw(renderer, t);
            renderer.popClip();
        }
    }
}

}  // namespace game::specWin
