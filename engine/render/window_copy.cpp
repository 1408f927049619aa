#include "engine/render/window_copy.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

#include <SDL.h>

#if defined(__x86_64__) && defined(__GNUC__) && SDL_BYTEORDER == SDL_LIL_ENDIAN
#include <immintrin.h>
#define QE_COPY_WIDE 1
#define QE_AVX2 __attribute__((target("avx2")))
#endif

namespace qe {
namespace {

std::atomic<bool> g_wideAllowed{true};

// An RGBA pixel as the window's 0xFFRRGGBB word.
std::uint32_t windowWord(const std::uint8_t* p) {
    return 0xFF000000u | static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
}

// A row of n pixels, simple enough for the compiler to vectorise; then the row cleared.
void copyRow(std::uint8_t* src, std::uint32_t* dst, int n, const std::uint32_t* clear) {
    for (int i = 0; i < n; ++i) dst[i] = windowWord(src + 4 * i);
    if (clear)
        for (int i = 0; i < n; ++i) std::memcpy(src + 4 * i, clear, 4);
}

std::uint32_t clearWord(const Color& c) {
    const std::uint8_t bytes[4] = {c.r, c.g, c.b, c.a};  // RGBA32 in memory
    std::uint32_t word;
    std::memcpy(&word, bytes, 4);
    return word;
}

// Which of `from` pixels (or rows) each of `to` shows: the one under its centre.
std::vector<int> nearest(int from, int to) {
    std::vector<int> at(static_cast<size_t>(std::max(to, 0)));
    for (int i = 0; i < to; ++i)
        at[static_cast<size_t>(i)] = std::min(from - 1, static_cast<int>((2 * static_cast<std::int64_t>(i) + 1) * from /
                                                                         (2 * static_cast<std::int64_t>(to))));
    return at;
}

// One window row of n pixels from the frame row `in`: pixel x shows frame pixel column[x].
void scaleRow(const std::uint8_t* in, const int* column, std::uint32_t* out, int n) {
    for (int x = 0; x < n; ++x) out[x] = windowWord(in + 4 * column[x]);
}

#if defined(QE_COPY_WIDE)

bool wideCopy() {
    static const bool present = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return present && g_wideAllowed.load(std::memory_order_relaxed);
}

// Eight pixels a step: one byte shuffle swaps red and blue, and the cleared pixels go back into
// the cache lines just read.
QE_AVX2 void copyRowWide(std::uint8_t* src, std::uint32_t* dst, int n, const std::uint32_t* clear) {
    const __m256i order = _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15, 2, 1, 0, 3, 6, 5, 4, 7,
                                           10, 9, 8, 11, 14, 13, 12, 15);
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i blank = _mm256_set1_epi32(clear ? static_cast<int>(*clear) : 0);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        auto* from = reinterpret_cast<__m256i*>(src + 4 * i);
        const __m256i p = _mm256_loadu_si256(from);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
                            _mm256_or_si256(_mm256_shuffle_epi8(p, order), opaque));
        if (clear) _mm256_storeu_si256(from, blank);
    }
    copyRow(src + 4 * i, dst + i, n - i, clear);
}

// When the frame is enlarged (the usual case: a window bigger than the frame), eight window
// pixels show at most eight neighbouring frame pixels: one load and a permutation instead of a
// gather.
QE_AVX2 void scaleRowWide(const std::uint8_t* in, int inWidth, const int* column, std::uint32_t* out, int n) {
    const __m256i order = _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15, 2, 1, 0, 3, 6, 5, 4, 7,
                                           10, 9, 8, 11, 14, 13, 12, 15);
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const auto* base = reinterpret_cast<const int*>(in);
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(column + x));
        const int first = column[x];
        __m256i p;
        if (column[x + 7] - first < 8 && first + 8 <= inWidth)
            p = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + first)),
                                            _mm256_sub_epi32(at, _mm256_set1_epi32(first)));
        else p = _mm256_i32gather_epi32(base, at, 4);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                            _mm256_or_si256(_mm256_shuffle_epi8(p, order), opaque));
    }
    scaleRow(in, column + x, out + x, n - x);
}

#endif

}  // namespace

void copyToWindow(SDL_Surface* frame, SDL_Surface* window, const Color* clearTo) {
    const int w = std::min(frame->w, window->w), h = std::min(frame->h, window->h);
    if (w <= 0 || h <= 0) return;
    const std::uint32_t word = clearTo ? clearWord(*clearTo) : 0;
    const std::uint32_t* clear = clearTo ? &word : nullptr;
    auto* src = static_cast<std::uint8_t*>(frame->pixels);
    auto* dst = static_cast<std::uint8_t*>(window->pixels);
#if defined(QE_COPY_WIDE)
    const bool wide = wideCopy();
#endif
    for (int y = 0; y < h; ++y) {
        std::uint8_t* from = src + static_cast<std::ptrdiff_t>(y) * frame->pitch;
        auto* to = reinterpret_cast<std::uint32_t*>(dst + static_cast<std::ptrdiff_t>(y) * window->pitch);
#if defined(QE_COPY_WIDE)
        if (wide) {
            copyRowWide(from, to, w, clear);
            continue;
        }
#endif
        copyRow(from, to, w, clear);
    }
}

void copyScaledToWindow(SDL_Surface* frame, SDL_Surface* window, const PixelRect& place, const Color* clearTo) {
    const int ww = window->w, wh = window->h, fw = frame->w, fh = frame->h;
    auto* src = static_cast<std::uint8_t*>(frame->pixels);
    auto* dst = static_cast<std::uint8_t*>(window->pixels);
    const auto row = [&](int y) {
        return reinterpret_cast<std::uint32_t*>(dst + static_cast<std::ptrdiff_t>(y) * window->pitch);
    };
    const auto frameRow = [&](int y) { return src + static_cast<std::ptrdiff_t>(y) * frame->pitch; };
    const std::uint32_t word = clearTo ? clearWord(*clearTo) : 0;
    const auto clearRows = [&](int from, int to) {
        if (!clearTo) return;
        for (int y = from; y < to; ++y) std::fill_n(reinterpret_cast<std::uint32_t*>(frameRow(y)), fw, word);
    };
    // The part of the placement inside the window; black around it.
    const int x0 = std::clamp(place.x, 0, ww), x1 = std::clamp(place.x + place.w, x0, ww);
    const int y0 = std::clamp(place.y, 0, wh), y1 = std::clamp(place.y + place.h, y0, wh);
    constexpr std::uint32_t kBlack = 0xFF000000u;
    for (int y = 0; y < wh; ++y) {
        std::uint32_t* out = row(y);
        if (y < y0 || y >= y1 || fw <= 0 || fh <= 0) {
            std::fill_n(out, ww, kBlack);
            continue;
        }
        std::fill_n(out, x0, kBlack);
        std::fill_n(out + x1, ww - x1, kBlack);
    }
    if (fw <= 0 || fh <= 0 || x1 <= x0 || y1 <= y0) {
        clearRows(0, fh);
        return;
    }
    const std::vector<int> columns = nearest(fw, place.w), rows = nearest(fh, place.h);
#if defined(QE_COPY_WIDE)
    const bool wide = wideCopy();
#endif
    int shownRow = -1, cleared = 0;  // the frame row the last window row shows; rows before `cleared` are clear
    for (int y = y0; y < y1; ++y) {
        const int sy = rows[static_cast<size_t>(y - place.y)];
        std::uint32_t* out = row(y) + x0;
        if (sy == shownRow) {
            std::memcpy(out, row(y - 1) + x0, 4 * static_cast<size_t>(x1 - x0));
            continue;
        }
        clearRows(cleared, sy);  // every frame row before this one is shown for the last time
        cleared = std::max(cleared, sy);
        const int* column = columns.data() + (x0 - place.x);
#if defined(QE_COPY_WIDE)
        if (wide) {
            scaleRowWide(frameRow(sy), fw, column, out, x1 - x0);
            shownRow = sy;
            continue;
        }
#endif
        scaleRow(frameRow(sy), column, out, x1 - x0);
        shownRow = sy;
    }
    clearRows(cleared, fh);
}

void allowWideWindowCopy(bool allowed) { g_wideAllowed.store(allowed, std::memory_order_relaxed); }

}  // namespace qe
