#include "engine/render/window_copy.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

#include <SDL.h>

#if defined(__x86_64__) && defined(__GNUC__) && SDL_BYTEORDER == SDL_LIL_ENDIAN
#include <immintrin.h>
#define QE_COPY_WIDE 1
#define QE_AVX2 __attribute__((target("avx2")))
#endif

namespace qe {
namespace {

std::atomic<bool> g_wideAllowed{true};

// RGBA bytes -> 0xFFRRGGBB words, simple enough for the compiler to vectorise.
void copyRow(std::uint8_t* src, std::uint32_t* dst, int n, const std::uint32_t* clear) {
    for (int i = 0; i < n; ++i) {
        const std::uint8_t* p = src + 4 * i;
        dst[i] = 0xFF000000u | static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
    }
    if (clear)
        for (int i = 0; i < n; ++i) std::memcpy(src + 4 * i, clear, 4);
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

#endif

}  // namespace

void copyToWindow(SDL_Surface* frame, SDL_Surface* window, const Color* clearTo) {
    const int w = std::min(frame->w, window->w), h = std::min(frame->h, window->h);
    if (w <= 0 || h <= 0) return;
    std::uint32_t word = 0;
    if (clearTo) {
        const std::uint8_t bytes[4] = {clearTo->r, clearTo->g, clearTo->b, clearTo->a};  // RGBA32 in memory
        std::memcpy(&word, bytes, 4);
    }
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

void allowWideWindowCopy(bool allowed) { g_wideAllowed.store(allowed, std::memory_order_relaxed); }

}  // namespace qe
