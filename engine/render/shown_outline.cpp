#include "engine/render/shown_outline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <SDL.h>

namespace qe {

bool shownOutline(SDL_Surface* surface, ShownOutline& out) {
    if (!surface || !surface->pixels || surface->format->format != SDL_PIXELFORMAT_RGBA32) return false;
    double c[ShownOutline::kSlabs], s[ShownOutline::kSlabs];
    for (int i = 0; i < ShownOutline::kSlabs; ++i) {
        const double rad = ShownOutline::kAngles[i] * 3.14159265358979323846 / 180;
        c[i] = std::cos(rad);
        s[i] = std::sin(rad);
    }
    ShownOutline o;
    for (int i = 0; i < ShownOutline::kSlabs; ++i) o.lo[i] = 1e300, o.hi[i] = -1e300;
    bool any = false;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row =
            static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
        int first = 0;
        while (first < surface->w && row[first * 4 + 3] == 0) ++first;
        if (first == surface->w) continue;
        int last = surface->w - 1;
        while (row[last * 4 + 3] == 0) --last;
        any = true;
        // The row's shown pixels lie within the box of these corners, and a slab's bounds are
        // reached at corners.
        const double xs[2] = {static_cast<double>(first), static_cast<double>(last + 1)};
        const double ys[2] = {static_cast<double>(y), static_cast<double>(y + 1)};
        for (int i = 0; i < ShownOutline::kSlabs; ++i)
            for (double px : xs)
                for (double py : ys) {
                    const double d = px * c[i] + py * s[i];
                    o.lo[i] = std::min(o.lo[i], d);
                    o.hi[i] = std::max(o.hi[i], d);
                }
    }
    if (!any) return false;
    out = o;
    return true;
}

}  // namespace qe
