#pragma once
// What blitAffineRgba works out once per picture, and the per-pixel rules every way of drawing
// shares: which texel a pixel shows (16.16 fixed point, anchored at one column of the quad's
// box), which pixels a picture covers, and the blend of one pixel. Internal to affine_blit.cpp.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <SDL.h>

#include "engine/render/color.h"
#include "engine/render/renderer.h"
#include "engine/render/shown_outline.h"
#include "engine/render/transform.h"

namespace qe::blit {

using i64 = std::int64_t;

constexpr double kOne = 65536.0;  // 16.16 fixed point
// Far beyond any real picture, still exact as a 64-bit integer: a transform that would take
// coordinates past it draws nothing.
constexpr double kLimit = 1125899906842624.0;  // 2^50

// floor for |x| < 2^63 (callers make sure).
inline i64 floorToInt(double x) {
    const auto i = static_cast<i64>(x);
    return i - (x < static_cast<double>(i));
}
inline i64 ceilToInt(double x) {
    const auto i = static_cast<i64>(x);
    return i + (x > static_cast<double>(i));
}

inline int clampToInt(double x) { return static_cast<int>(std::clamp(x, -1e9, 1e9)); }

struct Plan {
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;  // pixels that may change: the quad's box in clip and target
    i64 ax = 0;                          // the column the row origins are taken at
    // 16.16 texel coordinates of pixel (ax, y): origin + y * perRow, floored.
    double uOrigin = 0, uPerRow = 0, vOrigin = 0, vPerRow = 0;
    i64 du = 0, dv = 0;  // 16.16 step from one column to the next
    double invDu = 0, invDv = 0;  // 1 / du, 1 / dv (0 when they are)
    i64 uMin = 0, uMax = 0, vMin = 0, vMax = 0;  // the source rectangle, 16.16, inclusive
    const std::uint32_t* src = nullptr;
    int srcStride = 0;  // pixels
    std::uint8_t* dst = nullptr;
    int dstPitch = 0;  // bytes
    unsigned mod = 255;
    bool tinted = false;
    Color tint;
    bool opaque = false;                 // every source pixel is fully opaque
    const RowHoles* holes = nullptr;     // the source rows' runs of clear pixels (unturned pictures)
    // The picture's slanted bounds (turned pictures only), as bounds on the column offset k of
    // row y: slabLo[i] + y * slabSlope[i] <= k <= slabHi[i] + y * slabSlope[i].
    double slabLo[ShownOutline::kMaxSlabs] = {}, slabHi[ShownOutline::kMaxSlabs] = {},
           slabSlope[ShownOutline::kMaxSlabs] = {};
    int slabCount = 0;

    [[nodiscard]] i64 rowU(int y) const { return floorToInt(uOrigin + y * uPerRow); }
    [[nodiscard]] i64 rowV(int y) const { return floorToInt(vOrigin + y * vPerRow); }
    [[nodiscard]] bool inside(i64 u, i64 v) const {
        return static_cast<std::uint64_t>(u - uMin) <= static_cast<std::uint64_t>(uMax - uMin) &&
               static_cast<std::uint64_t>(v - vMin) <= static_cast<std::uint64_t>(vMax - vMin);
    }
    [[nodiscard]] std::uint32_t* row(int y) const { return reinterpret_cast<std::uint32_t*>(dst + y * dstPitch); }
    [[nodiscard]] std::uint32_t texel(i64 u, i64 v) const {
        return src[static_cast<std::ptrdiff_t>(v >> 16) * srcStride + static_cast<std::ptrdiff_t>(u >> 16)];
    }

    // The columns [xs, xe) of row y that show a texel, and the coordinates at xs. The texel
    // coordinates are linear in the column, so those columns are one run: its ends are
    // estimated in floating point (slightly wide) and then settled by testing the pixels at them.
    bool span(int y, int& xs, int& xe, i64& u, i64& v) const {
        const i64 w = rowU(y), h = rowV(y);
        const i64 kMin = x0 - ax, kMax = x1 - ax;
        double lo = static_cast<double>(kMin), hi = static_cast<double>(kMax - 1);
        if (du == 0) {
            if (w < uMin || w > uMax) return false;
        } else {
            const double a = static_cast<double>(uMin - w) * invDu, b = static_cast<double>(uMax - w) * invDu;
            lo = std::max(lo, std::min(a, b));
            hi = std::min(hi, std::max(a, b));
        }
        if (dv == 0) {
            if (h < vMin || h > vMax) return false;
        } else {
            const double a = static_cast<double>(vMin - h) * invDv, b = static_cast<double>(vMax - h) * invDv;
            lo = std::max(lo, std::min(a, b));
            hi = std::min(hi, std::max(a, b));
        }
        for (int i = 0; i < slabCount; ++i) {
            lo = std::max(lo, slabLo[i] + y * slabSlope[i]);
            hi = std::min(hi, slabHi[i] + y * slabSlope[i]);
        }
        if (!(lo <= hi + 1)) return false;  // surely empty (and NaN-safe)
        // A little wide, so that only shrinking is left to do.
        constexpr double kSlack = 1.0 / 1024;
        i64 kLo = std::max(kMin, ceilToInt(lo - kSlack));
        i64 kEnd = std::min(kMax, floorToInt(hi + kSlack) + 1);
        auto in = [&](i64 k) { return inside(w + k * du, h + k * dv); };
        while (kLo < kEnd && !in(kLo)) ++kLo;
        while (kEnd > kLo && !in(kEnd - 1)) --kEnd;
        if (kLo >= kEnd) return false;
        xs = static_cast<int>(ax + kLo);
        xe = static_cast<int>(ax + kEnd);
        u = w + kLo * du;
        v = h + kLo * dv;
        return true;
    }
};

// A run of pixels of one row, and the texel coordinates at its first pixel.
struct Run {
    int y, xs, n;
    i64 u, v;
};

// Row y's run (see Plan::span) in `out`, split in two around the pixels that show only texels of
// the source row's hole (see rowHoles), which blending would leave as they are. Returns how many
// runs it wrote: 0, 1 or 2.
inline int rowRuns(const Plan& p, int y, Run* out) {
    Run& r = out[0];
    int xe;
    if (!p.span(y, r.xs, xe, r.u, r.v)) return 0;
    r.y = y;
    r.n = xe - r.xs;
    // Unturned and not mirrored: the texel row is the same along the run and its columns grow.
    if (!p.holes || p.dv != 0 || p.du <= 0) return 1;
    const auto row = static_cast<std::size_t>(r.v >> 16);
    if (row >= p.holes->lo.size()) return 1;
    const i64 h0 = p.holes->lo[row], h1 = p.holes->hi[row];
    if (h1 <= h0) return 1;
    // The first pixel whose texel column is at least `col`: (u + k du) >> 16 >= col.
    auto firstAtLeast = [&](i64 col) {
        const i64 need = col * 65536 - r.u;
        return std::min<i64>(need <= 0 ? 0 : (need + p.du - 1) / p.du, r.n);
    };
    const i64 a = firstAtLeast(h0), b = firstAtLeast(h1);
    if (b - a < 8) return 1;
    Run& rest = out[1];
    rest.y = y;
    rest.xs = r.xs + static_cast<int>(b);
    rest.n = r.n - static_cast<int>(b);
    rest.u = r.u + b * p.du;
    rest.v = r.v;
    r.n = static_cast<int>(a);
    if (r.n == 0) {
        r = rest;
        return r.n > 0 ? 1 : 0;
    }
    return rest.n > 0 ? 2 : 1;
}

// An opaque picture drawn unscaled, unturned, unfaded and untinted covers its pixels with its
// texels: each row is a copy, and what lies beneath is never read.
inline bool copiesRows(const Plan& p) { return p.opaque && p.mod == 255 && !p.tinted && p.dv == 0 && p.du == 65536; }

inline void copyRows(const Plan& p) {
    for (int y = p.y0; y < p.y1; ++y) {
        int xs, xe;
        i64 u, v;
        if (!p.span(y, xs, xe, u, v)) continue;
        const std::uint32_t* from = p.src + static_cast<std::ptrdiff_t>(v >> 16) * p.srcStride + (u >> 16);
        std::memcpy(p.row(y) + xs, from, static_cast<std::size_t>(xe - xs) * 4);
    }
}

// The outline's slabs as bounds on the columns of each row, or (a slab along the rows) on the rows.
// Only what certainly shows no pixel is cut: the bounds are widened by far more than their
// rounding. False when no row is left.
inline bool planSlabs(const ShownOutline& outline, Plan& p) {
    constexpr double kMargin = 1.0 / 256;  // texels
    p.slabCount = 0;
    for (int i = 0; i < std::min(outline.count, ShownOutline::kMaxSlabs); ++i) {
        const double c = outline.cosine[i], s = outline.sine[i];
        // x cos + y sin of the texel coordinates at column offset k of row y: base + y * perRow + k * step.
        const double base = (c * p.uOrigin + s * p.vOrigin) / kOne, perRow = (c * p.uPerRow + s * p.vPerRow) / kOne;
        const double step = (c * static_cast<double>(p.du) + s * static_cast<double>(p.dv)) / kOne;
        const double lo = outline.lo[i] - kMargin, hi = outline.hi[i] + kMargin;
        if (step != 0) {
            const double a = (lo - base) / step, b = (hi - base) / step;
            p.slabLo[p.slabCount] = std::min(a, b);
            p.slabHi[p.slabCount] = std::max(a, b);
            p.slabSlope[p.slabCount] = -perRow / step;
            ++p.slabCount;
        } else if (perRow == 0) {
            if (!(base >= lo && base <= hi)) return false;
        } else {
            const double a = (lo - base) / perRow, b = (hi - base) / perRow;
            p.y0 = std::max(p.y0, clampToInt(std::floor(std::min(a, b))));
            p.y1 = std::min(p.y1, clampToInt(std::ceil(std::max(a, b))) + 1);
        }
    }
    return p.y0 < p.y1;
}

// False when nothing would be drawn. `shown` (optional) bounds the picture's pixels that are not
// fully transparent: nothing outside it needs visiting; nor outside `outline` (optional), which
// turned pictures use.
inline bool makePlan(SDL_Surface* target, const PixelRect& clip, SDL_Surface* source, const PixelRect& srcRect,
                     const RectF& dst, const Transform& t, Color tint, int alpha, const PixelRect* shown, Plan& p,
                     const ShownOutline* outline = nullptr) {
    if (!target || !source || alpha <= 0 || dst.w <= 0 || dst.h <= 0 || srcRect.w <= 0 || srcRect.h <= 0) return false;
    if (source->w > 32767 || source->h > 32767 || source->pitch / 4 > 32767) return false;  // beyond 16.16
    // Pixel -> texel: local = t^-1(pixel); texel = src origin + (local - dst origin) * scale.
    const Transform inv = t.inverse();
    if (inv.a == 0 && inv.b == 0 && inv.c == 0 && inv.d == 0) return false;
    const double sx = srcRect.w / static_cast<double>(dst.w), sy = srcRect.h / static_cast<double>(dst.h);
    const double ua = inv.a * sx, uc = inv.c * sx, ut = (inv.tx - dst.x) * sx + srcRect.x;
    const double vb = inv.b * sy, vd = inv.d * sy, vt = (inv.ty - dst.y) * sy + srcRect.y;
    constexpr double kMaxStep = 1099511627776.0;  // 2^40 in 16.16: a picture squashed to nothing
    if (!(std::abs(ua) * kOne < kMaxStep) || !(std::abs(vb) * kOne < kMaxStep) || !std::isfinite(uc) ||
        !std::isfinite(vd) || !std::isfinite(ut) || !std::isfinite(vt))
        return false;

    // Source pixels that may show.
    int sx0 = std::max(0, srcRect.x), sy0 = std::max(0, srcRect.y);
    int sx1 = std::min(source->w, srcRect.x + srcRect.w), sy1 = std::min(source->h, srcRect.y + srcRect.h);
    if (shown) {
        sx0 = std::max(sx0, shown->x);
        sy0 = std::max(sy0, shown->y);
        sx1 = std::min(sx1, shown->x + shown->w);
        sy1 = std::min(sy1, shown->y + shown->h);
    }
    if (sx0 >= sx1 || sy0 >= sy1) return false;
    p.uMin = i64{sx0} << 16;
    p.uMax = (i64{sx1} << 16) - 1;
    p.vMin = i64{sy0} << 16;
    p.vMax = (i64{sy1} << 16) - 1;

    // The anchor is the whole quad's left edge (not the clipped or trimmed one), so a picture
    // samples the same texels whatever clips it.
    BoxF box = transformedBox(t, dst.x, dst.y, dst.x + dst.w, dst.y + dst.h);
    if (!std::isfinite(box.x0) || !std::isfinite(box.x1) || !std::isfinite(box.y0) || !std::isfinite(box.y1))
        return false;
    p.ax = std::clamp<i64>(clampToInt(std::floor(box.x0)), -(1 << 20), 1 << 20);
    // Pixels that may change: the box of the part that shows (a pixel wider, against rounding;
    // the spans are exact anyway), inside the clip and the target.
    if (sx0 > srcRect.x || sy0 > srcRect.y || sx1 < srcRect.x + srcRect.w || sy1 < srcRect.y + srcRect.h) {
        const auto lx = [&](int texel) { return static_cast<float>(dst.x + (texel - srcRect.x) / sx); };
        const auto ly = [&](int texel) { return static_cast<float>(dst.y + (texel - srcRect.y) / sy); };
        box = transformedBox(t, lx(sx0), ly(sy0), lx(sx1), ly(sy1));
        box.x0 -= 1, box.y0 -= 1, box.x1 += 1, box.y1 += 1;
    }
    const int cx0 = std::max(clip.x, 0), cy0 = std::max(clip.y, 0);
    const int cx1 = std::min(clip.x + clip.w, target->w), cy1 = std::min(clip.y + clip.h, target->h);
    p.x0 = std::max(cx0, clampToInt(std::floor(box.x0)));
    p.x1 = std::min(cx1, clampToInt(std::ceil(box.x1)));
    p.y0 = std::max(cy0, clampToInt(std::floor(box.y0)));
    p.y1 = std::min(cy1, clampToInt(std::ceil(box.y1)));
    if (p.x0 >= p.x1 || p.y0 >= p.y1) return false;

    const double px = static_cast<double>(p.ax) + 0.5;
    p.uOrigin = (ua * px + uc * 0.5 + ut) * kOne;
    p.uPerRow = uc * kOne;
    p.vOrigin = (vb * px + vd * 0.5 + vt) * kOne;
    p.vPerRow = vd * kOne;
    // Row origins are floored without range checks: make sure every row's are in range.
    const double rows = std::max(std::abs(static_cast<double>(p.y0)), std::abs(static_cast<double>(p.y1)));
    if (!(std::abs(p.uOrigin) + std::abs(p.uPerRow) * rows < kLimit) ||
        !(std::abs(p.vOrigin) + std::abs(p.vPerRow) * rows < kLimit))
        return false;
    p.du = static_cast<i64>(std::llround(ua * kOne));
    p.dv = static_cast<i64>(std::llround(vb * kOne));
    p.invDu = p.du == 0 ? 0 : 1.0 / static_cast<double>(p.du);
    p.invDv = p.dv == 0 ? 0 : 1.0 / static_cast<double>(p.dv);
    if (outline && p.dv != 0 && !planSlabs(*outline, p)) return false;

    p.src = static_cast<const std::uint32_t*>(source->pixels);
    p.srcStride = source->pitch / 4;
    p.dst = static_cast<std::uint8_t*>(target->pixels);
    p.dstPitch = target->pitch;
    p.mod = static_cast<unsigned>(std::min(alpha, 255));
    p.tinted = tint.r != 255 || tint.g != 255 || tint.b != 255;
    p.tint = tint;
    return true;
}

// Source-over of one pixel, byte for byte what the four-at-a-time blend computes: the picture's
// alpha times `mod` (when below 255) becomes a weight w of 0..256 (255 -> 256, so opaque stays
// exact), colours are multiplied by the tint, then per channel (s * w + d * (256 - w)) / 256
// rounded down, with the source alpha channel taken as 255 so the alpha comes out as
// a + dA * (1 - a). Bytes are R, G, B, A in memory.
inline void blendPixel(std::uint8_t* d, const std::uint8_t* s, unsigned mod, bool tinted, Color tint) {
    unsigned a = s[3];
    if (mod != 255) a = (a * mod + 255) >> 8;
    if (a == 0) return;
    const unsigned w = a + (a >> 7);
    const unsigned tints[3] = {tint.r, tint.g, tint.b};
    for (int c = 0; c < 4; ++c) {
        unsigned sc = c < 3 ? s[c] : 255u;
        if (tinted && c < 3) {
            const unsigned m = sc * tints[c];
            sc = (m + 1 + (m >> 8)) >> 8;
        }
        d[c] = static_cast<std::uint8_t>((sc * w + d[c] * (256 - w)) >> 8);
    }
}

}  // namespace qe::blit
