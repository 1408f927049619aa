#include "engine/render/affine_blit.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qe {
namespace {

// x-range [lo, hi) of a row where lo0 <= c0 + k * (x + 0.5) < hi0; `invK` is 1 / k (0 when k
// is 0). Reciprocals are taken once per picture: a division per row costs more than the row.
inline bool span(double c0, double k, double invK, double lo0, double hi0, double& lo, double& hi) {
    if (invK == 0) {
        if (c0 < lo0 || c0 >= hi0) return false;
        lo = -1e30;
        hi = 1e30;
        return true;
    }
    double a = (lo0 - c0) * invK - 0.5, b = (hi0 - c0) * invK - 0.5;
    (void)k;
    lo = a < b ? a : b;
    hi = a < b ? b : a;
    return true;
}

// floor and ceil without a library call (the x86-64 baseline has no rounding instruction);
// callers keep the values well inside the int range.
inline int fastFloor(double x) {
    const int i = static_cast<int>(x);
    return i - (x < i);
}
inline int fastCeil(double x) {
    const int i = static_cast<int>(x);
    return i + (x > i);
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

// Source-over of `src` (its alpha times `mod` when Faded) onto *out, two channels per multiply.
template <bool Faded>
inline void blend(std::uint32_t* out, std::uint32_t src, unsigned mod) {
    unsigned a = alphaOf(src);
    if constexpr (Faded) a = (a * mod + 255) >> 8;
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

// One row of n pixels: texels stepped by (du, dv) in 16.16, blended onto `out`.
template <bool Faded>
void blendRow(std::uint32_t* out, int n, const std::uint32_t* src, int stride, std::int32_t u, std::int32_t v,
              std::int32_t du, std::int32_t dv, unsigned mod) {
    int i = 0;
#if defined(__SSE2__) && SDL_BYTEORDER == SDL_LIL_ENDIAN
    // Four pixels at a time in 16-bit lanes: out = (s * a + d * (255 - a)) / 255, with the
    // source alpha channel taken as 255 so the alpha lane comes out as a + dA * (1 - a).
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i c255 = _mm_set1_epi16(255), c128 = _mm_set1_epi16(128);
    const __m128i modv = _mm_set1_epi32(static_cast<int>(mod));
    for (; i + 4 <= n; i += 4) {
        const std::uint32_t p0 = src[(v >> 16) * stride + (u >> 16)];
        const std::uint32_t p1 = src[((v + dv) >> 16) * stride + ((u + du) >> 16)];
        const std::uint32_t p2 = src[((v + 2 * dv) >> 16) * stride + ((u + 2 * du) >> 16)];
        const std::uint32_t p3 = src[((v + 3 * dv) >> 16) * stride + ((u + 3 * du) >> 16)];
        u += 4 * du;
        v += 4 * dv;
        const __m128i sp = _mm_set_epi32(static_cast<int>(p3), static_cast<int>(p2), static_cast<int>(p1),
                                         static_cast<int>(p0));
        __m128i a = _mm_srli_epi32(sp, 24);
        if constexpr (Faded) a = _mm_srli_epi32(_mm_add_epi32(_mm_mullo_epi16(a, modv), _mm_set1_epi32(255)), 8);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, zero)) == 0xFFFF) continue;  // all four clear
        __m128i ar = _mm_or_si128(a, _mm_slli_epi32(a, 8));
        ar = _mm_or_si128(ar, _mm_slli_epi32(ar, 16));
        const __m128i s1 = _mm_or_si128(sp, alphaMask);
        const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
        auto half = [&](__m128i s16, __m128i d16, __m128i a16) {
            __m128i x = _mm_add_epi16(_mm_mullo_epi16(s16, a16), _mm_mullo_epi16(d16, _mm_sub_epi16(c255, a16)));
            x = _mm_add_epi16(x, c128);
            return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
        };
        const __m128i lo = half(_mm_unpacklo_epi8(s1, zero), _mm_unpacklo_epi8(dp, zero), _mm_unpacklo_epi8(ar, zero));
        const __m128i hi = half(_mm_unpackhi_epi8(s1, zero), _mm_unpackhi_epi8(dp, zero), _mm_unpackhi_epi8(ar, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i, u += du, v += dv) blend<Faded>(out + i, src[(v >> 16) * stride + (u >> 16)], mod);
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
    const auto* srcPixels = static_cast<const std::uint32_t*>(source->pixels);
    const int srcStride = source->pitch / 4;
    auto* dstPixels = static_cast<std::uint8_t*>(target->pixels);
    constexpr double kOne = 65536.0;
    const auto du = static_cast<std::int32_t>(std::lround(ua * kOne)), dv = static_cast<std::int32_t>(std::lround(vb * kOne));
    const std::int32_t uMin = sx0 << 16, uMax = (sx1 << 16) - 1, vMin = sy0 << 16, vMax = (sy1 << 16) - 1;

    const double invUa = std::abs(ua) < 1e-12 ? 0 : 1 / ua, invVb = std::abs(vb) < 1e-12 ? 0 : 1 / vb;
    for (int y = y0; y < y1; ++y) {
        const double py = y + 0.5;
        const double u0 = uc * py + ut, v0 = vd * py + vt;
        double lu, hu, lv, hv;
        if (!span(u0, ua, invUa, sx0, sx1, lu, hu) || !span(v0, vb, invVb, sy0, sy1, lv, hv)) continue;
        const double lo = std::clamp(std::max(lu, lv), x0 - 1.0, x1 + 1.0);
        const double hi = std::clamp(std::min(hu, hv), x0 - 1.0, x1 + 1.0);
        int xs = std::max(x0, fastCeil(lo));
        int xe = std::min(x1, fastCeil(hi));
        if (xs >= xe) continue;
        // 16.16 fixed point along the row. The texel coordinates are linear in x, so once both
        // ends of the span are inside the picture every pixel between is: no per-pixel checks.
        auto u = static_cast<std::int32_t>(fastFloor((u0 + ua * (xs + 0.5)) * kOne));
        auto v = static_cast<std::int32_t>(fastFloor((v0 + vb * (xs + 0.5)) * kOne));
        auto inside = [&](std::int64_t uu, std::int64_t vv) { return uu >= uMin && uu <= uMax && vv >= vMin && vv <= vMax; };
        while (xs < xe && !inside(u, v)) ++xs, u += du, v += dv;
        while (xe > xs && !inside(u + std::int64_t{du} * (xe - 1 - xs), v + std::int64_t{dv} * (xe - 1 - xs))) --xe;
        if (xs >= xe) continue;
        auto* out = reinterpret_cast<std::uint32_t*>(dstPixels + y * target->pitch) + xs;
        const int n = xe - xs;
        if (tinted) {
            for (int i = 0; i < n; ++i, u += du, v += dv)
                blend<true>(out + i, tintPixel(srcPixels[(v >> 16) * srcStride + (u >> 16)], tint), mod);
        } else if (mod != 255) {
            blendRow<true>(out, n, srcPixels, srcStride, u, v, du, dv, mod);
        } else {
            blendRow<false>(out, n, srcPixels, srcStride, u, v, du, dv, mod);
        }
    }
}

}  // namespace qe