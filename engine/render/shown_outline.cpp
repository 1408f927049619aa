/*
 * Scans the alpha bytes of an RGBA32 surface to describe where a picture shows, so that drawing
 * can skip the clear parts. shownSpan() finds the outer shown pixels of one row; shownOutline()
 * feeds these spans into running bounds along ten fixed directions and keeps the few slabs that
 * trim the shown box most. rowHoles() works separately, row by row. Both build their result in a
 * local and assign it to the output only on success.
 */
#include "engine/render/shown_outline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include <SDL.h>

namespace qe {
namespace {

// Directions tried: every 15 degrees but along and across (the shown box has those).
constexpr int kTried = 10;
constexpr double kTriedDegrees[kTried] = {15, 30, 45, 60, 75, 105, 120, 135, 150, 165};
constexpr double kApartDegrees = 30;  // chosen slabs differ by at least this
// Summed over both ends of the slab, measured along its direction.
constexpr double kWorthTexels = 1.5;  // a slab must cut at least this much off the box's corners

}  // namespace

bool shownSpan(const SDL_Surface* surface, int y, int& first, int& last) {
    // Rows are stepped by pitch, which may be larger than w * 4 bytes.
    const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
    first = 0;
    while (first < surface->w && row[first * 4 + 3] == 0) ++first;
    if (first == surface->w) return false;
    // This scan needs no bounds check: the pixel at first shows, so it stops there at the latest.
    last = surface->w - 1;
    while (row[last * 4 + 3] == 0) --last;
    return true;
}

bool rowHoles(const SDL_Surface* surface, RowHoles& out) {
    if (!surface || !surface->pixels || surface->format->format != SDL_PIXELFORMAT_RGBA32) return false;
    if (surface->w < 2 * RowHoles::kMinTexels) return false;
    RowHoles holes;
    holes.lo.assign(static_cast<std::size_t>(surface->h), 0);
    holes.hi.assign(static_cast<std::size_t>(surface->h), 0);
    bool any = false;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row =
            static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
        int best = 0, bestAt = 0, run = 0;
        for (int x = 0; x < surface->w; ++x) {
            if (row[x * 4 + 3] != 0) {
                run = 0;
                continue;
            }
            // Strictly greater, so of equally wide runs the leftmost stays. A run that reaches x =
            // 99 with length 70 starts at 99 + 1 - 70 = 30 and is stored as [30, 100). A fully
            // clear row gives [0, w).
            if (++run > best) {
                best = run;
                bestAt = x + 1 - run;
            }
        }
        // Such a row keeps lo = hi = 0, an empty range.
        if (best < RowHoles::kMinTexels) continue;
        holes.lo[static_cast<std::size_t>(y)] = bestAt;
        holes.hi[static_cast<std::size_t>(y)] = bestAt + best;
        any = true;
    }
    if (!any) return false;
    out = std::move(holes);
    return true;
}

bool shownOutline(SDL_Surface* surface, ShownOutline& out) {
    if (!surface || !surface->pixels || surface->format->format != SDL_PIXELFORMAT_RGBA32) return false;
    double c[kTried], s[kTried], lo[kTried], hi[kTried];
    for (int i = 0; i < kTried; ++i) {
        const double rad = kTriedDegrees[i] * 3.14159265358979323846 / 180;
        c[i] = std::cos(rad);
        s[i] = std::sin(rad);
        lo[i] = 1e300;
        hi[i] = -1e300;
    }
    int x0 = surface->w, x1 = 0, y0 = -1, y1 = 0;
    for (int y = 0; y < surface->h; ++y) {
        int first = 0, last = 0;
        if (!shownSpan(surface, y, first, last)) continue;
        x0 = std::min(x0, first);
        x1 = std::max(x1, last + 1);
        // y0 stays -1 until a row shows something, which is also how an empty picture is
        // recognised below.
        if (y0 < 0) y0 = y;
        y1 = y + 1;
        // The row's shown pixels lie within the box of these corners, and a slab's bounds are
        // reached at corners.
        const double xs[2] = {static_cast<double>(first), static_cast<double>(last + 1)};
        const double ys[2] = {static_cast<double>(y), static_cast<double>(y + 1)};
        for (int i = 0; i < kTried; ++i)
            for (double px : xs)
                for (double py : ys) {
                    const double d = px * c[i] + py * s[i];
                    lo[i] = std::min(lo[i], d);
                    hi[i] = std::max(hi[i], d);
                }
    }
    if (y0 < 0) return false;
    // How much each slab cuts off the shown box's corners (along its direction), then the best
    // ones, apart from each other.
    double cut[kTried];
    for (int i = 0; i < kTried; ++i) {
        const double a = x0 * c[i], b = x1 * c[i], e = y0 * s[i], f = y1 * s[i];
        // For a 10 x 10 picture showing only its main diagonal, the 135 degree slab spans about
        // -0.71 to 0.71 while the box spans -7.07 to 7.07, so the cut is about 12.7. At 45 degrees
        // both span 0 to 14.14 and the cut is 0.
        cut[i] = (lo[i] - (std::min(a, b) + std::min(e, f))) + ((std::max(a, b) + std::max(e, f)) - hi[i]);
    }
    ShownOutline o;
    bool taken[kTried] = {};
    while (o.count < ShownOutline::kMaxSlabs) {
        int best = -1;
        for (int i = 0; i < kTried; ++i) {
            if (taken[i] || cut[i] < kWorthTexels || (best >= 0 && cut[i] <= cut[best])) continue;
            bool apart = true;
            for (int j = 0; j < kTried; ++j) {
                const double d = std::abs(kTriedDegrees[i] - kTriedDegrees[j]);
                // A slab turned by 180 degrees is the same slab, so 15 and 165 are 30 apart, not
                // 150, and may both be taken.
                if (taken[j] && std::min(d, 180 - d) < kApartDegrees) apart = false;
            }
            if (apart) best = i;
        }
        if (best < 0) break;
        taken[best] = true;
        o.cosine[o.count] = c[best];
        o.sine[o.count] = s[best];
        o.lo[o.count] = lo[best];
        o.hi[o.count] = hi[best];
        ++o.count;
    }
    out = o;
    return true;
}

}  // namespace qe
