/*
 * Loads a mask picture and works out how much each pixel lets through. The coverage table is
 * filled first; a second look then decides whether the mask amounts to one solid white rectangle.
 * Results are shared by path for as long as somebody holds them.
 */
#include "engine/display/mask.h"

#include <algorithm>
#include <unordered_map>

#include <SDL.h>

namespace qe {
namespace {

// The weights add up to 256, so white gives exactly 255.
inline int luminance(const Uint8* p) { return (p[0] * 54 + p[1] * 183 + p[2] * 19) >> 8; }

void analyse(MaskImage& m) {
    SDL_Surface* s = m.surface.get();
    m.coverage.resize(static_cast<size_t>(m.w) * static_cast<size_t>(m.h));
    for (int y = 0; y < m.h; ++y) {
        const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        std::uint8_t* out = m.coverage.data() + static_cast<size_t>(y) * static_cast<size_t>(m.w);
        for (int x = 0; x < m.w; ++x) out[x] = static_cast<std::uint8_t>(luminance(row + x * 4) * row[x * 4 + 3] / 255);
    }
    int x0 = m.w, y0 = m.h, x1 = -1, y1 = -1;
    for (int y = 0; y < m.h; ++y) {
        const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < m.w; ++x) {
            int l = luminance(row + x * 4) * row[x * 4 + 3] / 255;
            if (l > 250) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            } else if (l > 5) {
                return;  // grey: needs real composition
            }
        }
    }
    if (x1 < 0) return;
    // The box alone proves nothing: an L shape can have the same one, so a dark pixel inside it
    // rules out the rectangle.
    for (int y = y0; y <= y1; ++y) {
        const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        for (int x = x0; x <= x1; ++x)
            if (luminance(row + x * 4) * row[x * 4 + 3] / 255 <= 250) return;
    }
    m.plainRect = true;
    m.rx = x0;
    m.ry = y0;
    m.rw = x1 - x0 + 1;
    m.rh = y1 - y0 + 1;
}

}  // namespace

std::shared_ptr<MaskImage> loadMask(const std::string& path) {
    // Weak pointers let a mask be freed with its last user. An expired entry is overwritten by the
    // next successful load; a failed load isn't stored, so it is tried again.
    static std::unordered_map<std::string, std::weak_ptr<MaskImage>> cache;
    if (auto it = cache.find(path); it != cache.end())
        if (auto m = it->second.lock()) return m;
    SharedSurface s = loadSurface(path);
    if (!s) return nullptr;
    SDL_LockSurface(s.get());
    auto m = std::make_shared<MaskImage>();
    m->surface = s;
    m->w = s->w;
    m->h = s->h;
    analyse(*m);
    SDL_UnlockSurface(s.get());
    cache[path] = m;
    return m;
}

}  // namespace qe
