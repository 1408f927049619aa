// Sections: [fetch] where a row's texels come from; [blend] four pixels at a time;
// [rows] one row, one picture; [entry] the public functions. affine_wide.cpp has the same rows
// eight pixels at a time.
#include "engine/render/affine_blit.h"

#include <algorithm>
#include <cstring>

#include "engine/render/affine_plan.h"
#include "engine/render/affine_wide.h"

#if defined(__SSE2__) && SDL_BYTEORDER == SDL_LIL_ENDIAN
#include <emmintrin.h>
#define QE_BLIT_SSE2 1
#endif

namespace qe {
namespace {

using blit::i64;
using blit::Plan;
using blit::Run;

#if defined(QE_BLIT_SSE2)

// ---- [fetch] Texels of four consecutive columns, from column k of the run on. Coordinates are
// 16.16 in unsigned 32-bit lanes: steps wrap harmlessly past the run's end, and every texel
// read lies inside the run. Each is made once per picture and copied for each run, which
// start() places.

// Unscaled and unturned: the texels of a row are consecutive in memory.
struct Consecutive {
    const std::uint32_t* src;
    std::ptrdiff_t stride;
    const std::uint32_t* p = nullptr;
    explicit Consecutive(const Plan& plan) : src(plan.src), stride(plan.srcStride) {}
    void start(i64 u, i64 v) { p = src + (v >> 16) * stride + (u >> 16); }
    __m128i next() {
        const __m128i s = at(0);
        p += 4;
        return s;
    }
    [[nodiscard]] __m128i at(int k) const { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k)); }
    [[nodiscard]] std::uint32_t one(int k) const { return p[k]; }
};

inline __m128i gather(const std::uint32_t* base, __m128i index) {
    alignas(16) std::int32_t i[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(i), index);
    return _mm_setr_epi32(static_cast<int>(base[i[0]]), static_cast<int>(base[i[1]]), static_cast<int>(base[i[2]]),
                          static_cast<int>(base[i[3]]));
}

inline __m128i lanes(i64 start, i64 step) {
    const auto s = static_cast<std::uint32_t>(start), d = static_cast<std::uint32_t>(step);
    return _mm_setr_epi32(static_cast<int>(s), static_cast<int>(s + d), static_cast<int>(s + 2 * d),
                          static_cast<int>(s + 3 * d));
}

// Scaled but unturned: one source row, stepped along.
struct AlongRow {
    const std::uint32_t* src;
    std::ptrdiff_t stride;
    std::uint32_t du;
    __m128i ramp, step;
    const std::uint32_t* row = nullptr;
    __m128i u = _mm_setzero_si128();  // columns 0..3 (then 4..7 after next(), and so on)
    explicit AlongRow(const Plan& plan)
        : src(plan.src), stride(plan.srcStride), du(static_cast<std::uint32_t>(plan.du)), ramp(lanes(0, plan.du)),
          step(_mm_set1_epi32(static_cast<int>(4 * du))) {}
    void start(i64 u0, i64 v) {
        row = src + (v >> 16) * stride;
        u = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(u0))), ramp);
    }
    __m128i next() {
        const __m128i s = gather(row, _mm_srli_epi32(u, 16));
        u = _mm_add_epi32(u, step);
        return s;
    }
    [[nodiscard]] __m128i at(int k) const {
        const __m128i uk = _mm_add_epi32(u, _mm_set1_epi32(static_cast<int>(du * static_cast<std::uint32_t>(k))));
        return gather(row, _mm_srli_epi32(uk, 16));
    }
    [[nodiscard]] std::uint32_t one(int k) const {
        return row[(static_cast<std::uint32_t>(_mm_cvtsi128_si32(u)) + du * static_cast<std::uint32_t>(k)) >> 16];
    }
};

// Turned or skewed: both coordinates step. The texel index (v >> 16) * stride + (u >> 16) is
// one multiply-add of 16-bit halves (pictures are at most 32767 pixels each way).
struct Turned {
    const std::uint32_t* src;
    std::ptrdiff_t stride;
    __m128i factors;
    std::uint32_t du, dv;
    __m128i uRamp, vRamp, uStep, vStep;
    __m128i u = _mm_setzero_si128(), v = _mm_setzero_si128();  // columns 0..3, then 4..7, ...
    explicit Turned(const Plan& plan)
        : src(plan.src), stride(plan.srcStride),
          factors(_mm_set1_epi32(static_cast<int>((static_cast<std::uint32_t>(plan.srcStride) << 16) | 1u))),
          du(static_cast<std::uint32_t>(plan.du)), dv(static_cast<std::uint32_t>(plan.dv)), uRamp(lanes(0, plan.du)),
          vRamp(lanes(0, plan.dv)), uStep(_mm_set1_epi32(static_cast<int>(4 * du))),
          vStep(_mm_set1_epi32(static_cast<int>(4 * dv))) {}
    void start(i64 u0, i64 v0) {
        u = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(u0))), uRamp);
        v = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(v0))), vRamp);
    }
    [[nodiscard]] __m128i fetch(__m128i uk, __m128i vk) const {
        const __m128i halves =
            _mm_or_si128(_mm_srli_epi32(uk, 16), _mm_and_si128(vk, _mm_set1_epi32(static_cast<int>(0xFFFF0000u))));
        return gather(src, _mm_madd_epi16(halves, factors));
    }
    __m128i next() {
        const __m128i s = fetch(u, v);
        u = _mm_add_epi32(u, uStep);
        v = _mm_add_epi32(v, vStep);
        return s;
    }
    [[nodiscard]] __m128i at(int k) const {
        const auto kk = static_cast<std::uint32_t>(k);
        return fetch(_mm_add_epi32(u, _mm_set1_epi32(static_cast<int>(du * kk))),
                     _mm_add_epi32(v, _mm_set1_epi32(static_cast<int>(dv * kk))));
    }
    [[nodiscard]] std::uint32_t one(int k) const {
        const auto kk = static_cast<std::uint32_t>(k);
        const std::uint32_t uu = static_cast<std::uint32_t>(_mm_cvtsi128_si32(u)) + du * kk;
        const std::uint32_t vv = static_cast<std::uint32_t>(_mm_cvtsi128_si32(v)) + dv * kk;
        return src[static_cast<std::ptrdiff_t>(vv >> 16) * stride + (uu >> 16)];
    }
};

// ---- [blend] Four pixels in 16-bit lanes, the arithmetic of blit::blendPixel.
struct Lanes {
    __m128i mod, tint;
    explicit Lanes(const Plan& p)
        : mod(_mm_set1_epi32(static_cast<int>(p.mod))),
          tint(_mm_setr_epi16(static_cast<short>(p.tint.r), static_cast<short>(p.tint.g), static_cast<short>(p.tint.b),
                              255, static_cast<short>(p.tint.r), static_cast<short>(p.tint.g),
                              static_cast<short>(p.tint.b), 255)) {}
};

// d + (s - d) * w / 256, rounded down, as ((s - d) * 128) * (2 w) >> 16.
template <bool Tinted>
inline __m128i mixHalf(__m128i s16, __m128i d16, __m128i w2, const Lanes& l) {
    if constexpr (Tinted) {
        const __m128i m = _mm_mullo_epi16(s16, l.tint);
        s16 = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(m, _mm_set1_epi16(1)), _mm_srli_epi16(m, 8)), 8);
    }
    const __m128i diff = _mm_slli_epi16(_mm_sub_epi16(s16, d16), 7);
    return _mm_add_epi16(d16, _mm_mulhi_epi16(diff, w2));
}

// Blends source pixels `sp` over `dp` into `out`; false when the pixels stay as they are.
template <bool Faded, bool Tinted>
inline bool blend4(__m128i sp, __m128i dp, __m128i& out, const Lanes& l) {
    const __m128i zero = _mm_setzero_si128();
    __m128i a = _mm_srli_epi32(sp, 24);
    if constexpr (Faded) a = _mm_srli_epi32(_mm_add_epi32(_mm_mullo_epi16(a, l.mod), _mm_set1_epi32(255)), 8);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, zero)) == 0xFFFF) return false;  // all four clear
    if constexpr (!Faded && !Tinted) {
        // All four opaque: the blend gives the source itself.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, _mm_set1_epi32(255))) == 0xFFFF) {
            out = sp;
            return true;
        }
    }
    // Weights 0..256, doubled, in every 16-bit lane of their pixel.
    __m128i w2 = _mm_add_epi32(a, _mm_srli_epi32(a, 7));
    w2 = _mm_add_epi32(w2, w2);
    w2 = _mm_shufflehi_epi16(_mm_shufflelo_epi16(w2, 0xA0), 0xA0);
    const __m128i s1 = _mm_or_si128(sp, _mm_set1_epi32(static_cast<int>(0xFF000000u)));
    const __m128i lo = mixHalf<Tinted>(_mm_unpacklo_epi8(s1, zero), _mm_unpacklo_epi8(dp, zero),
                                       _mm_unpacklo_epi32(w2, w2), l);
    const __m128i hi = mixHalf<Tinted>(_mm_unpackhi_epi8(s1, zero), _mm_unpackhi_epi8(dp, zero),
                                       _mm_unpackhi_epi32(w2, w2), l);
    out = _mm_packus_epi16(lo, hi);
    return true;
}

// ---- [rows]
// Lanes 0..n-1 set.
const __m128i kFirst[5] = {_mm_setzero_si128(), _mm_setr_epi32(-1, 0, 0, 0), _mm_setr_epi32(-1, -1, 0, 0),
                           _mm_setr_epi32(-1, -1, -1, 0), _mm_set1_epi32(-1)};

inline __m128i loadPixels(const std::uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void storePixels(std::uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

template <class Fetch, bool Faded, bool Tinted>
inline void drawRow(std::uint32_t* out, int n, const Fetch& f, const Lanes& l) {
    // `f` stays at the run's start (at, one); `g` walks along it.
    __m128i r;
    if (n < 4) {
        // A short run goes through the same blend on a copy.
        alignas(16) std::uint32_t s[4] = {0, 0, 0, 0}, d[4] = {0, 0, 0, 0};
        for (int i = 0; i < n; ++i) {
            s[i] = f.one(i);
            d[i] = out[i];
        }
        if (blend4<Faded, Tinted>(loadPixels(s), loadPixels(d), r, l)) {
            storePixels(d, r);
            for (int i = 0; i < n; ++i) out[i] = d[i];
        }
        return;
    }
    int i = 0;
    Fetch g = f;
    for (; i + 4 <= n; i += 4) {
        const __m128i dp = loadPixels(out + i);
        if (blend4<Faded, Tinted>(g.next(), dp, r, l)) storePixels(out + i, r);
    }
    if (i == n) return;
    // The last one to three pixels: the block that ends the run, with the texels of the pixels
    // already done made clear (a clear texel leaves its pixel exactly as it is).
    const int k = n - 4, done = i - k;
    if (blend4<Faded, Tinted>(_mm_andnot_si128(kFirst[done], f.at(k)), loadPixels(out + k), r, l))
        storePixels(out + k, r);
}

template <class Fetch, bool Faded, bool Tinted>
void drawRows(const Plan& p) {
    const Lanes l(p);
    const Fetch base(p);
    // The runs of a batch of rows are found first: that work doesn't wait on the drawing, so the
    // processor overlaps it, and each row's drawing starts with its run at hand.
    constexpr int kBatch = 32;
    Run runs[2 * kBatch];
    for (int y0 = p.y0; y0 < p.y1; y0 += kBatch) {
        const int y1 = std::min(p.y1, y0 + kBatch);
        int count = 0;
        for (int y = y0; y < y1; ++y) count += blit::rowRuns(p, y, runs + count);
        for (int i = 0; i < count; ++i) {
            const Run& r = runs[i];
            Fetch f = base;
            f.start(r.u, r.v);
            drawRow<Fetch, Faded, Tinted>(p.row(r.y) + r.xs, r.n, f, l);
        }
    }
}

template <class Fetch>
void drawPicture(const Plan& p) {
    const bool faded = p.mod != 255;
    if (p.tinted) {
        if (faded) drawRows<Fetch, true, true>(p);
        else drawRows<Fetch, false, true>(p);
    } else {
        if (faded) drawRows<Fetch, true, false>(p);
        else drawRows<Fetch, false, false>(p);
    }
}

#else  // no SSE2: the spans, then one pixel at a time

template <class = void>
void drawPicture(const Plan& p) {
    for (int y = p.y0; y < p.y1; ++y) {
        int xs, xe;
        i64 u, v;
        if (!p.span(y, xs, xe, u, v)) continue;
        auto* out = reinterpret_cast<std::uint8_t*>(p.row(y) + xs);
        for (int x = xs; x < xe; ++x, u += p.du, v += p.dv, out += 4) {
            const std::uint32_t s = p.texel(u, v);
            blit::blendPixel(out, reinterpret_cast<const std::uint8_t*>(&s), p.mod, p.tinted, p.tint);
        }
    }
}

#endif

}  // namespace

// ---- [entry]
void blitAffineRgba(SDL_Surface* target, const PixelRect& clip, SDL_Surface* source, const PixelRect& srcRect,
                    const RectF& dst, const Transform& t, Color tint, int alpha, const PictureFacts& facts) {
    Plan p;
    if (!blit::makePlan(target, clip, source, srcRect, dst, t, tint, alpha, facts.shown, p, facts.outline)) return;
    p.opaque = facts.opaque;
    p.holes = facts.holes;
    if (blit::copiesRows(p)) {
        blit::copyRows(p);
        return;
    }
    if (blit::wideEnabled()) {
        blit::drawWide(p);
        return;
    }
#if defined(QE_BLIT_SSE2)
    if (p.dv == 0 && p.du == 65536) drawPicture<Consecutive>(p);
    else if (p.dv == 0) drawPicture<AlongRow>(p);
    else drawPicture<Turned>(p);
#else
    drawPicture(p);
#endif
}

void blitAffineRgbaPlain(SDL_Surface* target, const PixelRect& clip, SDL_Surface* source, const PixelRect& srcRect,
                         const RectF& dst, const Transform& t, Color tint, int alpha) {
    Plan p;
    if (!blit::makePlan(target, clip, source, srcRect, dst, t, tint, alpha, nullptr, p)) return;
    for (int y = p.y0; y < p.y1; ++y) {
        const i64 w = p.rowU(y), h = p.rowV(y);
        auto* out = reinterpret_cast<std::uint8_t*>(p.row(y));
        for (int x = p.x0; x < p.x1; ++x) {
            const i64 k = x - p.ax, u = w + k * p.du, v = h + k * p.dv;
            if (!p.inside(u, v)) continue;
            const std::uint32_t s = p.texel(u, v);
            blit::blendPixel(out + 4 * x, reinterpret_cast<const std::uint8_t*>(&s), p.mod, p.tinted, p.tint);
        }
    }
}

void allowWideBlitter(bool allowed) { blit::setWideAllowed(allowed); }

bool allOpaque(SDL_Surface* surface) {
    if (!surface || !surface->pixels || surface->format->format != SDL_PIXELFORMAT_RGBA32) return false;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = static_cast<const std::uint32_t*>(surface->pixels) + y * (surface->pitch / 4);
        std::uint32_t all = 0xFF000000u;
        for (int x = 0; x < surface->w; ++x) all &= row[x];
        if ((all & 0xFF000000u) != 0xFF000000u) return false;
    }
    return true;
}

PixelRect shownBox(SDL_Surface* surface) {
    if (!surface || !surface->pixels || surface->format->format != SDL_PIXELFORMAT_RGBA32) return {};
    int x0 = surface->w, y0 = surface->h, x1 = -1, y1 = -1;
    for (int y = 0; y < surface->h; ++y) {
        int first = 0, last = 0;
        if (!shownSpan(surface, y, first, last)) continue;
        x0 = std::min(x0, first);
        x1 = std::max(x1, last);
        y0 = std::min(y0, y);
        y1 = y;
    }
    if (x1 < 0) return {};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

}  // namespace qe
