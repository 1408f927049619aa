#include "engine/render/affine_blit.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qe {
namespace {

// x-range [lo, hi) of a row where lo0 <= c0 + k * (x + 0.5) < hi0.
bool span(double c0, double k, double lo0, double hi0, double& lo, double& hi) {
    if (std::abs(k) < 1e-12) {
        if (c0 < lo0 || c0 >= hi0) return false;
        lo = -1e30;
        hi = 1e30;
        return true;
    }
    double a = (lo0 - c0) / k - 0.5, b = (hi0 - c0) / k - 0.5;
    lo = std::min(a, b);
    hi = std::max(a, b);
    return true;
}

inline std::uint8_t div255(unsigned v) { return static_cast<std::uint8_t>((v + 1 + (v >> 8)) >> 8); }

// RGBA32 is R, G, B, A in memory: on a little-endian word, A is the top byte.
inline unsigned alphaOf(std::uint32_t p) {
    if constexpr (SDL_BYTEORDER == SDL_LIL_ENDIAN) return p >> 24;
    else return p & 0xFF;
}

inline std::uint32_t tintPixel(std::uint32_t p, Color tint) {
    auto* b = reinterpret_cast<std::uint8_t*>(&p);
    b[0] = div255(b[0] * tint.r);
    b[1] = div255(b[1] * tint.g);
    b[2] = div255(b[2] * tint.b);
    return p;
}

// Source-over of `src` (its alpha times `mod`) onto *out, two channels per multiply.
inline void blend(std::uint32_t* out, std::uint32_t src, unsigned mod) {
    unsigned a = alphaOf(src);
    if (mod != 255) a = (a * mod + 255) >> 8;
    if (a == 0) return;
    if (a >= 255) {
        *out = src | (SDL_BYTEORDER == SDL_LIL_ENDIAN ? 0xFF000000u : 0xFFu);
        return;
    }
    const std::uint32_t d = *out, na = 255 - a;
    // Colour channels (alpha handled below): pairs 0/2 and 1/3 of the bytes.
    std::uint32_t rb = ((src & 0x00FF00FFu) * a + (d & 0x00FF00FFu) * na + 0x00800080u);
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    std::uint32_t ga = (((src >> 8) & 0x00FF00FFu) * a + ((d >> 8) & 0x00FF00FFu) * na + 0x00800080u);
    ga = (ga + ((ga >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    std::uint32_t r = rb | ga;
    // Alpha: a + dA * (1 - a).
    const unsigned da = alphaOf(d);
    const unsigned oa = a + div255(da * na);
    if constexpr (SDL_BYTEORDER == SDL_LIL_ENDIAN) r = (r & 0x00FFFFFFu) | (oa << 24);
    else r = (r & 0xFFFFFF00u) | oa;
    *out = r;
}

}  // namespace

void blitAffineRgba(SDL_Surface* target, const PixelRect& clip, SDL_Surface* source, const PixelRect& srcRect,
                    const RectF& dst, const Transform& t, Color tint, int alpha) {
    if (!target || !source || alpha <= 0 || dst.w <= 0 || dst.h <= 0 || srcRect.w <= 0 || srcRect.h <= 0) return;
    // Pixel -> texel: local = t^-1(pixel); texel = src origin + (local - dst origin) * scale.
    Transform inv = t.inverse();
    if (inv.a == 0 && inv.b == 0 && inv.c == 0 && inv.d == 0) return;
    const double sx = srcRect.w / static_cast<double>(dst.w), sy = srcRect.h / static_cast<double>(dst.h);
    const double ua = inv.a * sx, uc = inv.c * sx, ut = (inv.tx - dst.x) * sx + srcRect.x;
    const double vb = inv.b * sy, vd = inv.d * sy, vt = (inv.ty - dst.y) * sy + srcRect.y;

    // Bounding box of the quad, inside the clip and the target.
    Point c[4] = {t.apply(dst.x, dst.y), t.apply(dst.x + dst.w, dst.y), t.apply(dst.x, dst.y + dst.h),
                  t.apply(dst.x + dst.w, dst.y + dst.h)};
    float fx0 = c[0].x, fx1 = c[0].x, fy0 = c[0].y, fy1 = c[0].y;
    for (const Point& p : c) {
        fx0 = std::min(fx0, p.x);
        fx1 = std::max(fx1, p.x);
        fy0 = std::min(fy0, p.y);
        fy1 = std::max(fy1, p.y);
    }
    const int cx0 = std::max({clip.x, 0}), cy0 = std::max({clip.y, 0});
    const int cx1 = std::min(clip.x + clip.w, target->w), cy1 = std::min(clip.y + clip.h, target->h);
    const int x0 = std::max(cx0, static_cast<int>(std::floor(fx0))), x1 = std::min(cx1, static_cast<int>(std::ceil(fx1)));
    const int y0 = std::max(cy0, static_cast<int>(std::floor(fy0))), y1 = std::min(cy1, static_cast<int>(std::ceil(fy1)));
    if (x0 >= x1 || y0 >= y1) return;

    const int sx0 = std::max(0, srcRect.x), sy0 = std::max(0, srcRect.y);
    const int sx1 = std::min(source->w, srcRect.x + srcRect.w), sy1 = std::min(source->h, srcRect.y + srcRect.h);
    if (sx0 >= sx1 || sy0 >= sy1) return;
    const bool tinted = tint.r != 255 || tint.g != 255 || tint.b != 255;
    const unsigned mod = static_cast<unsigned>(std::min(alpha, 255));
    auto* srcPixels = static_cast<const std::uint8_t*>(source->pixels);
    auto* dstPixels = static_cast<std::uint8_t*>(target->pixels);
    const int srcPitch = source->pitch;
    constexpr double kOne = 65536.0;

    for (int y = y0; y < y1; ++y) {
        const double py = y + 0.5;
        const double u0 = uc * py + ut, v0 = vd * py + vt;
        double lu, hu, lv, hv;
        if (!span(u0, ua, sx0, sx1, lu, hu) || !span(v0, vb, sy0, sy1, lv, hv)) continue;
        const int xs = std::max(x0, static_cast<int>(std::ceil(std::max(lu, lv))));
        const int xe = std::min(x1, static_cast<int>(std::ceil(std::min(hu, hv))));
        if (xs >= xe) continue;
        // 16.16 fixed point along the row; the span already keeps texels inside, the clamp
        // only guards the last rounding step.
        auto u = static_cast<std::int32_t>((u0 + ua * (xs + 0.5)) * kOne);
        auto v = static_cast<std::int32_t>((v0 + vb * (xs + 0.5)) * kOne);
        const auto du = static_cast<std::int32_t>(ua * kOne), dv = static_cast<std::int32_t>(vb * kOne);
        auto* out = reinterpret_cast<std::uint32_t*>(dstPixels + y * target->pitch) + xs;
        if (dv == 0) {
            // Not turned: the whole row reads one texel row.
            const int ty = std::clamp(v >> 16, sy0, sy1 - 1);
            const auto* row = reinterpret_cast<const std::uint32_t*>(srcPixels + ty * srcPitch);
            for (int x = xs; x < xe; ++x, u += du, ++out) {
                std::uint32_t px = row[std::clamp(u >> 16, sx0, sx1 - 1)];
                if (tinted) px = tintPixel(px, tint);
                blend(out, px, mod);
            }
            continue;
        }
        for (int x = xs; x < xe; ++x, u += du, v += dv, ++out) {
            const int tx = std::clamp(u >> 16, sx0, sx1 - 1);
            const int ty = std::clamp(v >> 16, sy0, sy1 - 1);
            std::uint32_t px = *reinterpret_cast<const std::uint32_t*>(srcPixels + ty * srcPitch + tx * 4);
            if (tinted) px = tintPixel(px, tint);
            blend(out, px, mod);
        }
    }
}

}  // namespace qe