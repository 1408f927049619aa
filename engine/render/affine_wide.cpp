// The blitter's rows eight pixels at a time: the same fetches and the same arithmetic as the
// SSE2 rows of affine_blit.cpp, in 256-bit registers (every step below works within 128-bit
// halves exactly as its SSE2 twin does on a whole register). Every function that touches AVX2
// carries the target attribute, so nothing here runs unless wideEnabled() said so.
#include "engine/render/affine_wide.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__) && SDL_BYTEORDER == SDL_LIL_ENDIAN
#include <immintrin.h>
#define QE_BLIT_WIDE 1
#define QE_AVX2 __attribute__((target("avx2")))
#endif

namespace qe::blit {

#if defined(QE_BLIT_WIDE)
namespace {

std::atomic<bool> g_allowed{true};

QE_AVX2 inline __m256i ramp(i64 start, i64 step) {
    const auto s = static_cast<std::uint32_t>(start), d = static_cast<std::uint32_t>(step);
    const __m256i k = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    return _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(s)),
                            _mm256_mullo_epi32(k, _mm256_set1_epi32(static_cast<int>(d))));
}

QE_AVX2 inline __m256i stepBy(std::uint32_t d, int k) {
    return _mm256_set1_epi32(static_cast<int>(d * static_cast<std::uint32_t>(k)));
}

// The fetches: made once per picture and copied for each run, which start() places.
struct Consecutive {
    static constexpr bool kSkips = true;
    const std::uint32_t* src;
    std::ptrdiff_t stride;
    const std::uint32_t* p = nullptr;
    explicit Consecutive(const Plan& plan) : src(plan.src), stride(plan.srcStride) {}
    void start(i64 u, i64 v, int) { p = src + (v >> 16) * stride + (u >> 16); }
    QE_AVX2 __m256i at(int k) const { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + k)); }
    QE_AVX2 __m256i next() {
        const __m256i s = at(0);
        p += 8;
        return s;
    }
    [[nodiscard]] std::uint32_t one(int k) const { return p[k]; }
};

// Scaled but unturned: one source row, stepped along. Eight pixels of a row rarely reach more
// than sixteen consecutive texels (the picture isn't shrunk to less than half), so each block
// of eight is two plain loads and a permute instead of a gather. Where the blocks' texels lie
// depends only on the run's first coordinate and length, which the rows of an unskewed picture
// share: the blocks are worked out once per picture (again when a row's run differs).
struct Blocks {
    std::uint32_t u0 = 0;
    int n = -1;
    // Per block of eight: the first texel column of the two loads (-1: gather instead) and the
    // eight columns from there, one byte each.
    std::vector<std::int32_t> first;
    std::vector<std::uint64_t> picks;
};

Blocks& blocksOfThisThread() {
    thread_local Blocks blocks;
    return blocks;
}

struct AlongRow {
    static constexpr bool kSkips = true;
    const std::uint32_t* src;
    std::ptrdiff_t stride;
    std::uint32_t du, u0 = 0;
    __m256i ramp8, step, u;
    const std::uint32_t* row = nullptr;
    Blocks* blocks;
    int block = 0;  // the next block next() draws
    QE_AVX2 explicit AlongRow(const Plan& plan)
        : src(plan.src),
          stride(plan.srcStride),
          du(static_cast<std::uint32_t>(plan.du)),
          ramp8(ramp(0, plan.du)),
          step(stepBy(du, 8)),
          u(_mm256_setzero_si256()),
          blocks(&blocksOfThisThread()) {
        blocks->n = -1;  // another picture
    }
    QE_AVX2 void start(i64 uStart, i64 v, int n) {
        row = src + (v >> 16) * stride;
        u0 = static_cast<std::uint32_t>(uStart);
        u = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(u0)), ramp8);
        block = 0;
        if (blocks->n != n || blocks->u0 != u0) plan(n);
    }
    // Every texel read lies in the run's part of the row, or within the row's pitch.
    void plan(int n) {
        blocks->n = n;
        blocks->u0 = u0;
        const auto count = static_cast<std::size_t>(n / 8);
        blocks->first.resize(count);
        blocks->picks.resize(count);
        for (std::size_t b = 0; b < count; ++b) {
            std::uint32_t col[8];
            for (std::uint32_t i = 0; i < 8; ++i) col[i] = (u0 + du * static_cast<std::uint32_t>(8 * b + i)) >> 16;
            const std::uint32_t lo = std::min(col[0], col[7]), hi = std::max(col[0], col[7]);
            if (hi - lo > 15 || lo + 16 > static_cast<std::uint32_t>(stride)) {
                blocks->first[b] = -1;
                continue;
            }
            std::uint64_t picks = 0;
            for (int i = 0; i < 8; ++i) picks |= static_cast<std::uint64_t>(col[i] - lo) << (8 * i);
            blocks->first[b] = static_cast<std::int32_t>(lo);
            blocks->picks[b] = picks;
        }
    }
    QE_AVX2 __m256i fetch(__m256i uk) const {
        return _mm256_i32gather_epi32(reinterpret_cast<const int*>(row), _mm256_srli_epi32(uk, 16), 4);
    }
    QE_AVX2 __m256i next() {
        const auto b = static_cast<std::size_t>(block++);
        const std::int32_t first = blocks->first[b];
        __m256i s;
        if (first < 0) {
            s = fetch(u);
        } else {
            const __m256i picks =
                _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&blocks->picks[b])));
            const std::uint32_t* p = row + first;
            const __m256i lo =
                _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), picks);
            const __m256i hi =
                _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 8)), picks);
            // Columns 8..15 come from the second load: bit 3 of the pick, moved to the sign.
            s = _mm256_castps_si256(_mm256_blendv_ps(_mm256_castsi256_ps(lo), _mm256_castsi256_ps(hi),
                                                     _mm256_castsi256_ps(_mm256_slli_epi32(picks, 28))));
        }
        u = _mm256_add_epi32(u, step);
        return s;
    }
    QE_AVX2 __m256i at(int k) const { return fetch(_mm256_add_epi32(u, stepBy(du, k))); }
    [[nodiscard]] std::uint32_t one(int k) const { return row[(u0 + du * static_cast<std::uint32_t>(k)) >> 16]; }
};

// (v >> 16) * stride + (u >> 16) as one multiply-add of 16-bit halves.
struct Turned {
    static constexpr bool kSkips = false;
    const std::uint32_t* src;
    std::ptrdiff_t stride;
    std::uint32_t du, dv, u0 = 0, v0 = 0;
    __m256i factors, uRamp, vRamp, uStep, vStep, u, v;
    QE_AVX2 explicit Turned(const Plan& plan)
        : src(plan.src),
          stride(plan.srcStride),
          du(static_cast<std::uint32_t>(plan.du)),
          dv(static_cast<std::uint32_t>(plan.dv)),
          factors(_mm256_set1_epi32(static_cast<int>((static_cast<std::uint32_t>(plan.srcStride) << 16) | 1u))),
          uRamp(ramp(0, plan.du)),
          vRamp(ramp(0, plan.dv)),
          uStep(stepBy(du, 8)),
          vStep(stepBy(dv, 8)),
          u(_mm256_setzero_si256()),
          v(_mm256_setzero_si256()) {}
    QE_AVX2 void start(i64 uStart, i64 vStart, int) {
        u0 = static_cast<std::uint32_t>(uStart);
        v0 = static_cast<std::uint32_t>(vStart);
        u = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(u0)), uRamp);
        v = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(v0)), vRamp);
    }
    QE_AVX2 __m256i fetch(__m256i uk, __m256i vk) const {
        const __m256i halves = _mm256_or_si256(_mm256_srli_epi32(uk, 16),
                                               _mm256_and_si256(vk, _mm256_set1_epi32(static_cast<int>(0xFFFF0000u))));
        return _mm256_i32gather_epi32(reinterpret_cast<const int*>(src), _mm256_madd_epi16(halves, factors), 4);
    }
    QE_AVX2 __m256i next() {
        const __m256i s = fetch(u, v);
        u = _mm256_add_epi32(u, uStep);
        v = _mm256_add_epi32(v, vStep);
        return s;
    }
    QE_AVX2 __m256i at(int k) const {
        return fetch(_mm256_add_epi32(u, stepBy(du, k)), _mm256_add_epi32(v, stepBy(dv, k)));
    }
    [[nodiscard]] std::uint32_t one(int k) const {
        const auto kk = static_cast<std::uint32_t>(k);
        return src[static_cast<std::ptrdiff_t>((v0 + dv * kk) >> 16) * stride + ((u0 + du * kk) >> 16)];
    }
};

struct Lanes {
    __m256i mod, tint;
    QE_AVX2 explicit Lanes(const Plan& p)
        : mod(_mm256_set1_epi32(static_cast<int>(p.mod))),
          tint(_mm256_setr_epi16(
              static_cast<short>(p.tint.r), static_cast<short>(p.tint.g), static_cast<short>(p.tint.b), 255,
              static_cast<short>(p.tint.r), static_cast<short>(p.tint.g), static_cast<short>(p.tint.b), 255,
              static_cast<short>(p.tint.r), static_cast<short>(p.tint.g), static_cast<short>(p.tint.b), 255,
              static_cast<short>(p.tint.r), static_cast<short>(p.tint.g), static_cast<short>(p.tint.b), 255)) {}
};

template <bool Tinted>
QE_AVX2 inline __m256i mixHalf(__m256i s16, __m256i d16, __m256i w2, const Lanes& l) {
    if constexpr (Tinted) {
        const __m256i m = _mm256_mullo_epi16(s16, l.tint);
        s16 =
            _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(m, _mm256_set1_epi16(1)), _mm256_srli_epi16(m, 8)), 8);
    }
    const __m256i diff = _mm256_slli_epi16(_mm256_sub_epi16(s16, d16), 7);
    return _mm256_add_epi16(d16, _mm256_mulhi_epi16(diff, w2));
}

// `Skips`: blocks that are all clear (or all opaque) take a shortcut. That pays where texels come
// cheaply (whole runs of them clear or opaque are predicted well); after a gather the arithmetic
// costs less than the mispredicted branches at a turned picture's ragged edges, and the full
// blend gives the same bytes anyway (weight 0 keeps the pixel, weight 256 gives the texel).
template <bool Faded, bool Tinted, bool Skips = true>
QE_AVX2 inline bool blend8(__m256i sp, __m256i dp, __m256i& out, const Lanes& l) {
    const __m256i zero = _mm256_setzero_si256();
    __m256i a = _mm256_srli_epi32(sp, 24);
    if constexpr (Faded)
        a = _mm256_srli_epi32(_mm256_add_epi32(_mm256_mullo_epi16(a, l.mod), _mm256_set1_epi32(255)), 8);
    if constexpr (Skips)
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(a, zero)) == -1) return false;  // all eight clear
    if constexpr (!Faded && !Tinted && Skips) {
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(a, _mm256_set1_epi32(255))) == -1) {
            out = sp;
            return true;
        }
    }
    __m256i w2 = _mm256_add_epi32(a, _mm256_srli_epi32(a, 7));
    w2 = _mm256_add_epi32(w2, w2);
    w2 = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(w2, 0xA0), 0xA0);
    const __m256i s1 = _mm256_or_si256(sp, _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
    const __m256i lo = mixHalf<Tinted>(_mm256_unpacklo_epi8(s1, zero), _mm256_unpacklo_epi8(dp, zero),
                                       _mm256_unpacklo_epi32(w2, w2), l);
    const __m256i hi = mixHalf<Tinted>(_mm256_unpackhi_epi8(s1, zero), _mm256_unpackhi_epi8(dp, zero),
                                       _mm256_unpackhi_epi32(w2, w2), l);
    out = _mm256_packus_epi16(lo, hi);
    return true;
}

QE_AVX2 inline __m256i load8(const std::uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
QE_AVX2 inline void store8(std::uint32_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
// Lanes 0..n-1 set.
QE_AVX2 inline __m256i first(int n) {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

template <class Fetch, bool Faded, bool Tinted>
QE_AVX2 inline void drawRow(std::uint32_t* out, int n, const Fetch& f, const Lanes& l) {
    __m256i r;
    if (n < 8) {
        alignas(32) std::uint32_t s[8] = {}, d[8] = {};
        for (int i = 0; i < n; ++i) {
            s[i] = f.one(i);
            d[i] = out[i];
        }
        if (blend8<Faded, Tinted>(load8(s), load8(d), r, l)) {
            store8(d, r);
            for (int i = 0; i < n; ++i) out[i] = d[i];
        }
        return;
    }
    int i = 0;
    Fetch g = f;
    for (; i + 8 <= n; i += 8)
        if (blend8<Faded, Tinted, Fetch::kSkips>(g.next(), load8(out + i), r, l)) store8(out + i, r);
    if (i == n) return;
    // The block that ends the run, with the texels of the pixels already done made clear.
    const int k = n - 8;
    if (blend8<Faded, Tinted>(_mm256_andnot_si256(first(i - k), f.at(k)), load8(out + k), r, l)) store8(out + k, r);
}

template <class Fetch, bool Faded, bool Tinted>
QE_AVX2 void drawRows(const Plan& p) {
    const Lanes l(p);
    const Fetch base(p);
    constexpr int kBatch = 32;
    Run runs[2 * kBatch];
    for (int y0 = p.y0; y0 < p.y1; y0 += kBatch) {
        const int y1 = std::min(p.y1, y0 + kBatch);
        int count = 0;
        for (int y = y0; y < y1; ++y) count += rowRuns(p, y, runs + count);
        for (int i = 0; i < count; ++i) {
            const Run& r = runs[i];
            Fetch f = base;
            f.start(r.u, r.v, r.n);
            drawRow<Fetch, Faded, Tinted>(p.row(r.y) + r.xs, r.n, f, l);
        }
    }
}

template <class Fetch>
QE_AVX2 void drawPicture(const Plan& p) {
    const bool faded = p.mod != 255;
    if (p.tinted) {
        if (faded) drawRows<Fetch, true, true>(p);
        else drawRows<Fetch, false, true>(p);
    } else {
        if (faded) drawRows<Fetch, true, false>(p);
        else drawRows<Fetch, false, false>(p);
    }
}

QE_AVX2 void drawAvx2(const Plan& p) {
    if (p.dv == 0 && p.du == 65536) drawPicture<Consecutive>(p);
    else if (p.dv == 0) drawPicture<AlongRow>(p);
    else drawPicture<Turned>(p);
}

}  // namespace

bool wideEnabled() {
    static const bool present = [] {
        __builtin_cpu_init();  // may run before the library's own start-up code
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return present && g_allowed.load(std::memory_order_relaxed);
}
void setWideAllowed(bool allowed) { g_allowed.store(allowed, std::memory_order_relaxed); }
void drawWide(const Plan& p) { drawAvx2(p); }

#else

bool wideEnabled() { return false; }
void setWideAllowed(bool) {}
void drawWide(const Plan&) {}

#endif

}  // namespace qe::blit
