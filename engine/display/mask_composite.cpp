#include "engine/display/mask_composite.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include <SDL.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/display/mask.h"

namespace qe {
namespace {

int g_maskDepth = 0;  // nesting of off-screen passes (a masked object inside a masked group)
constexpr int kTargetDraws = 120;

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

// floor(p * 255 / a) for p < a as (p * kUnpremultiply[a]) >> 24: the multiplier is rounded up by
// less than 2^-24, too little to carry p * 255 / a (at most 254/255 past a whole number) over it.
const std::array<std::uint64_t, 256> kUnpremultiply = [] {
    std::array<std::uint64_t, 256> t{};
    for (std::uint64_t a = 1; a < 256; ++a) t[a] = ((255ull << 24) + a - 1) / a;
    return t;
}();

// One pixel of the composition: the content's alpha weighed by the mask coverage `c`, the colours
// divided by the content's alpha again. False when nothing shows (the pixel is made clear).
inline bool composePixel(const Uint8* p, Uint8* o, unsigned c) {
    const unsigned a = p[3];
    const unsigned shown = a * c / 255;
    if (shown == 0) {
        std::memset(o, 0, 4);
        return false;
    }
    const std::uint64_t k = kUnpremultiply[a];
    o[0] = p[0] >= a ? 255 : static_cast<Uint8>((p[0] * k) >> 24);
    o[1] = p[1] >= a ? 255 : static_cast<Uint8>((p[1] * k) >> 24);
    o[2] = p[2] >= a ? 255 : static_cast<Uint8>((p[2] * k) >> 24);
    o[3] = static_cast<Uint8>(shown);
    return true;
}

#if defined(__SSE2__) && SDL_BYTEORDER == SDL_LIL_ENDIAN
// composePixel four pixels at a time along a row of an unturned mask, up to the last whole four
// (returned). The same bytes: a * c / 255 as (m + 1 + (m >> 8)) >> 8, and p * 255 / a floored in
// single precision, which is exact for p < a <= 255 (the error stays far below 1 / a); p >= a
// gives 255 or more, held to 255.
int composeFour(const Uint8* in, Uint8* row, int w, const int* columns, const std::uint8_t* coverRow, int& first,
                int& last) {
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi32(1), byte = _mm_set1_epi32(255);
    const __m128 k255 = _mm_set1_ps(255.0f);
    int x = 0;
    for (; x + 4 <= w; x += 4) {
        const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x * 4));
        // Built in registers: four stores read back at once would wait for the stores.
        const auto coverage = [&](int i) { return columns[x + i] >= 0 ? coverRow[columns[x + i]] : 0; };
        const __m128i cv = _mm_setr_epi32(coverage(0), coverage(1), coverage(2), coverage(3));
        const __m128i a = _mm_srli_epi32(px, 24);
        const __m128i m = _mm_mullo_epi16(a, cv);
        const __m128i shown = _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(m, one), _mm_srli_epi32(m, 8)), 8);
        const int clear = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(shown, zero)));
        if (clear == 0xF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x * 4), zero);
            continue;
        }
        const __m128 af = _mm_cvtepi32_ps(a);
        const auto channel = [&](int shift) {
            const __m128 c = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(px, shift), byte));
            return _mm_cvttps_epi32(_mm_min_ps(_mm_div_ps(_mm_mul_ps(c, k255), af), k255));
        };
        __m128i o = _mm_or_si128(channel(0), _mm_slli_epi32(channel(8), 8));
        o = _mm_or_si128(o, _mm_or_si128(_mm_slli_epi32(channel(16), 16), _mm_slli_epi32(shown, 24)));
        o = _mm_andnot_si128(_mm_cmpeq_epi32(shown, zero), o);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x * 4), o);
        const int shows = ~clear & 0xF;
        if (first < 0) first = x + __builtin_ctz(static_cast<unsigned>(shows));
        last = x + 31 - __builtin_clz(static_cast<unsigned>(shows));
    }
    return x;
}
#else
int composeFour(const Uint8*, Uint8*, int, const int*, const std::uint8_t*, int&, int&) { return 0; }
#endif

// Weighs the content's alpha by the mask's luminance, pixel by pixel, into `out` (the content's
// size). The off-screen pass blended onto transparent black, so the colours are divided by the
// alpha again. Pixels that don't show come out fully transparent. Returns the box of those that do.
PixelRect compose(const SDL_Surface* content, SDL_Surface* out, const MaskImage& m, const Transform& mt,
                  const PixelRect& region) {
    const Transform inv = mt.inverse();
    const float mw = static_cast<float>(m.w), mh = static_cast<float>(m.h);
    const std::uint8_t* cover = m.coverage.data();
    // An unturned mask: a pixel's mask column depends on its column alone and its mask row on its
    // row alone, so both are looked up once (with the very sums the general case makes per pixel).
    const bool unturned = inv.b == 0 && inv.c == 0;
    std::vector<int> columns;
    if (unturned) {
        columns.resize(static_cast<size_t>(region.w));
        for (int x = 0; x < region.w; ++x) {
            const float qx = inv.apply(static_cast<float>(region.x + x) + 0.5f, 0).x;
            columns[static_cast<size_t>(x)] = qx >= 0 && qx < mw ? static_cast<int>(qx) : -1;
        }
    }
    int x0 = region.w, y0 = -1, x1 = -1, y1 = -1;
    for (int y = 0; y < region.h; ++y) {
        const Uint8* in = static_cast<const Uint8*>(content->pixels) + y * content->pitch;
        Uint8* row = static_cast<Uint8*>(out->pixels) + y * out->pitch;
        const float py = static_cast<float>(region.y + y) + 0.5f;
        int first = -1, last = -1;
        if (unturned) {
            const float qy = inv.apply(0, py).y;
            if (!(qy >= 0 && qy < mh)) {
                std::memset(row, 0, static_cast<size_t>(region.w) * 4);
                continue;
            }
            const std::uint8_t* coverRow = cover + static_cast<size_t>(qy) * static_cast<size_t>(m.w);
            const int done = composeFour(in, row, region.w, columns.data(), coverRow, first, last);
            for (int x = done; x < region.w; ++x) {
                const int column = columns[static_cast<size_t>(x)];
                const unsigned c = column >= 0 && in[x * 4 + 3] != 0 ? coverRow[column] : 0;
                if (!composePixel(in + x * 4, row + x * 4, c)) continue;
                if (first < 0) first = x;
                last = x;
            }
        } else {
            for (int x = 0; x < region.w; ++x) {
                const Uint8* p = in + x * 4;
                unsigned c = 0;
                if (p[3] != 0) {
                    // The mask pixel under the pixel's centre (outside the picture hides).
                    const Point q = inv.apply(static_cast<float>(region.x + x) + 0.5f, py);
                    if (q.x >= 0 && q.y >= 0 && q.x < mw && q.y < mh)
                        c = cover[static_cast<size_t>(q.y) * static_cast<size_t>(m.w) + static_cast<size_t>(q.x)];
                }
                if (!composePixel(p, row + x * 4, c)) continue;
                if (first < 0) first = x;
                last = x;
            }
        }
        if (first < 0) continue;
        x0 = std::min(x0, first);
        x1 = std::max(x1, last);
        if (y0 < 0) y0 = y;
        y1 = y;
    }
    if (x1 < 0) return {};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

bool sameComposition(const MaskComposite& cache, const Renderer& renderer, const MaskImage& m, const Transform& mt,
                     const PixelRect& region) {
    return cache.owner == &renderer && cache.mask == &m && sameTransform(cache.mt, mt) && cache.region.x == region.x &&
           cache.region.y == region.y && samePixels(cache.content.get(), cache.incoming.get());
}

void remember(MaskComposite& cache, const Renderer& renderer, const MaskImage& m, const Transform& mt,
              const PixelRect& region) {
    cache.owner = &renderer;
    cache.mask = &m;
    cache.mt = mt;
    cache.region = region;
    std::swap(cache.content, cache.incoming);
}

enum class InMemory { NotPossible, Refused, Drawn };

// The content drawn into memory and composed there. Nothing has been drawn when the renderer
// can't, or when the content drew something memory can't take (refused).
InMemory drawInMemory(Renderer& renderer, const MaskImage& m, const Transform& mt, MaskComposite& cache,
                      const PixelRect& region, const std::function<void()>& drawContent) {
    SDL_Surface* in = cache.incoming.get();
    if (!renderer.beginMemoryPass(in, region.x, region.y)) return InMemory::NotPossible;
    std::memset(in->pixels, 0, static_cast<size_t>(in->pitch) * static_cast<size_t>(in->h));
    renderer.pushClip(region);
    drawContent();
    renderer.popClip();
    if (!renderer.endMemoryPass()) return InMemory::Refused;

    if (!cache.pixels || !sameComposition(cache, renderer, m, mt, region)) {
        SDL_Surface* out = cache.pixels ? cache.pixels->source() : nullptr;
        if (!out || out->w != region.w || out->h != region.h) {
            SharedSurface fresh(makeSurface(region.w, region.h).release(), SurfaceDeleter{});
            if (!fresh) return InMemory::Drawn;  // no memory for it: nothing shows
            cache.pixels = std::make_shared<Texture>(nullptr, region.w, region.h, std::weak_ptr<void>{});
            cache.pixels->setSource(fresh);
            out = fresh.get();
        }
        cache.pixels->setShown(compose(in, out, m, mt, region));
        cache.texture.reset();
        remember(cache, renderer, m, mt, region);
    }
    renderer.drawPixels(*cache.pixels, region.x, region.y);
    return InMemory::Drawn;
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

    if (!cache.incoming || cache.incoming->w != region.w || cache.incoming->h != region.h)
        cache.incoming = makeSurface(region.w, region.h);
    if (!cache.incoming) return;
    if (cache.targetDraws > 0) {
        --cache.targetDraws;
    } else {
        const InMemory done = drawInMemory(renderer, m, mt, cache, region, drawContent);
        if (done == InMemory::Drawn) return;
        // Content the memory pass can't take goes through a render target for a while (it may
        // change back, so memory is tried again now and then).
        if (done == InMemory::Refused) cache.targetDraws = kTargetDraws;
    }
    if (renderer.inMemoryPass()) {
        // No render target inside a pass in memory: the pass around this one is drawn otherwise.
        renderer.spoilMemoryPass();
        return;
    }

    // The content, off screen, into the kept buffer.
    const Texture* previous = renderer.target();
    const Texture* scratch = renderer.scratchTarget(g_maskDepth);
    if (!scratch || !scratch->sdl()) return;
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

    if (!cache.texture || !cache.texture->sdl() || !sameComposition(cache, renderer, m, mt, region)) {
        SharedSurface composed(makeSurface(region.w, region.h).release(), SurfaceDeleter{});
        if (!composed) return;
        compose(cache.incoming.get(), composed.get(), m, mt, region);
        cache.texture = renderer.createTexture(composed);
        cache.pixels.reset();
        remember(cache, renderer, m, mt, region);
        if (!cache.texture) return;
    }
    Transform id;
    renderer.drawTexture(*cache.texture, nullptr,
                         {static_cast<float>(region.x), static_cast<float>(region.y), static_cast<float>(region.w),
                          static_cast<float>(region.h)},
                         id);
}

}  // namespace qe
