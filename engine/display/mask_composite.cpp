#include "engine/display/mask_composite.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/display/mask.h"

namespace qe {
namespace {

int g_maskDepth = 0;  // nesting of off-screen passes (a masked object inside a masked group)

PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

bool samePixels(const SDL_Surface* a, const SDL_Surface* b) {
    if (!a || !b || a->w != b->w || a->h != b->h) return false;
    const size_t rowBytes = static_cast<size_t>(a->w) * 4;
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<const Uint8*>(a->pixels) + y * a->pitch,
                        static_cast<const Uint8*>(b->pixels) + y * b->pitch, rowBytes) != 0)
            return false;
    return true;
}

bool sameTransform(const Transform& a, const Transform& b) {
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}

// Weighs the content's alpha by the mask's luminance, pixel by pixel.
SharedSurface compose(const SDL_Surface* content, const MaskImage& m, const Transform& mt, const PixelRect& region) {
    SurfacePtr out = makeSurface(content->w, content->h);
    if (!out) return nullptr;
    const Transform inv = mt.inverse();
    SDL_Surface* ms = m.surface.get();
    for (int y = 0; y < region.h; ++y) {
        const Uint8* in = static_cast<const Uint8*>(content->pixels) + y * content->pitch;
        Uint8* row = static_cast<Uint8*>(out->pixels) + y * out->pitch;
        for (int x = 0; x < region.w; ++x) {
            const Uint8* p = in + x * 4;
            Uint8* o = row + x * 4;
            if (p[3] == 0) continue;
            Point q = inv.apply(region.x + x + 0.5f, region.y + y + 0.5f);
            int mx = static_cast<int>(std::floor(q.x)), my = static_cast<int>(std::floor(q.y));
            int cover = 0;
            if (mx >= 0 && my >= 0 && mx < m.w && my < m.h) {
                const Uint8* mp = static_cast<const Uint8*>(ms->pixels) + my * ms->pitch + mx * 4;
                cover = ((mp[0] * 54 + mp[1] * 183 + mp[2] * 19) >> 8) * mp[3] / 255;
            }
            // The off-screen pass blended onto transparent black: undo the premultiplication.
            int a = p[3];
            o[0] = static_cast<Uint8>(std::min(255, p[0] * 255 / a));
            o[1] = static_cast<Uint8>(std::min(255, p[1] * 255 / a));
            o[2] = static_cast<Uint8>(std::min(255, p[2] * 255 / a));
            o[3] = static_cast<Uint8>(a * cover / 255);
        }
    }
    return SharedSurface(out.release(), SurfaceDeleter{});
}

}  // namespace

void drawThroughMask(Renderer& renderer, const MaskImage& m, const Transform& mt, MaskComposite& cache,
                     const std::function<void()>& drawContent) {
    const BoxF box = transformedBox(mt, 0, 0, static_cast<float>(m.w), static_cast<float>(m.h));
    const float fx0 = box.x0, fx1 = box.x1, fy0 = box.y0, fy1 = box.y1;
    if (!std::isfinite(fx0) || !std::isfinite(fx1) || !std::isfinite(fy0) || !std::isfinite(fy1)) return;
    const auto toInt = [](float v) { return static_cast<int>(std::clamp(v, -1e8f, 1e8f)); };
    PixelRect quad{toInt(std::floor(fx0)), toInt(std::floor(fy0)), toInt(std::ceil(fx1 - std::floor(fx0))) + 1,
                   toInt(std::ceil(fy1 - std::floor(fy0))) + 1};
    PixelRect region = intersect(quad, renderer.clip());
    if (region.w <= 0 || region.h <= 0) return;

    // The content, off screen, into the kept buffer.
    const Texture* previous = renderer.target();
    const Texture* scratch = renderer.scratchTarget(g_maskDepth);
    if (!scratch || !scratch->sdl()) return;
    if (!cache.incoming || cache.incoming->w != region.w || cache.incoming->h != region.h)
        cache.incoming = makeSurface(region.w, region.h);
    if (!cache.incoming) return;
    ++g_maskDepth;
    renderer.setTarget(scratch);
    renderer.pushClip(region);
    renderer.clearToTransparent(region);
    drawContent();
    const bool read = renderer.readPixelsInto(region, cache.incoming.get());
    renderer.popClip();
    renderer.setTarget(previous);
    --g_maskDepth;
    if (!read) return;

    const bool same = cache.texture && cache.texture->sdl() && cache.owner == &renderer && cache.mask == &m &&
                      sameTransform(cache.mt, mt) && cache.region.x == region.x && cache.region.y == region.y &&
                      samePixels(cache.content.get(), cache.incoming.get());
    if (!same) {
        SharedSurface composed = compose(cache.incoming.get(), m, mt, region);
        if (!composed) return;
        cache.texture = renderer.createTexture(composed);
        cache.owner = &renderer;
        cache.mask = &m;
        cache.mt = mt;
        cache.region = region;
        std::swap(cache.content, cache.incoming);
        if (!cache.texture) return;
    }
    Transform id;
    renderer.drawTexture(*cache.texture, nullptr,
                         {static_cast<float>(region.x), static_cast<float>(region.y), static_cast<float>(region.w),
                          static_cast<float>(region.h)},
                         id);
}

}  // namespace qe
