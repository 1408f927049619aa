/*
 * Places, colours and draws the lit number badges beside the reels. badgePlace works from the reel
 * layout alone and lineColour from the payline's picture; their results have the types newLitBadge
 * takes for its position and colour. newLitBadge has discSurface paint the disc pixel by pixel at
 * the content scale and then puts the number over it. The functions share no state, and each call
 * of lineColour scans the picture again, so a caller that needs a colour often may want to keep
 * it.
 */
#include "game/slot/wins/line_badges.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <SDL.h>

#include "engine/display/factory.h"
#include "engine/display/image.h"
#include "engine/display/resources.h"
#include "engine/render/surface.h"
#include "game/core/ui/stroke_text.h"
#include "game/slot/controls/counter.h"

namespace game::slot {
namespace {

constexpr float kBadgeRadius = 9.5f;  // points; the drawn badges are 8.5 with a rim

// Blends from a at t = 0 to b at t = 1. The difference is computed as int, so it may be negative:
// mix(100, 0, 0.35) gives 65, and mix(100, 255, 0.55) gives 185.
unsigned char mix(unsigned char a, unsigned char b, float t) {
    return static_cast<unsigned char>(std::lround(a + (b - a) * std::clamp(t, 0.f, 1.f)));
}

// A disc lit from the upper left, `side` pixels square, with a pale rim.
qe::SharedSurface discSurface(int side, qe::Color colour) {
    qe::SurfacePtr s = qe::makeSurface(side, side);
    // The null result makes newLitBadge leave out the disc and show the number alone.
    if (!s) return nullptr;
    const float r = side / 2.f, rim = std::max(1.f, side / 14.f);
    const qe::Color light{mix(colour.r, 255, 0.55f), mix(colour.g, 255, 0.55f), mix(colour.b, 255, 0.55f), 255};
    const qe::Color dark{mix(colour.r, 0, 0.35f), mix(colour.g, 0, 0.35f), mix(colour.b, 0, 0.35f), 255};
    SDL_LockSurface(s.get());
    for (int y = 0; y < side; ++y) {
        auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < side; ++x) {
            const float dx = x + 0.5f - r, dy = y + 0.5f - r;
            const float d = std::sqrt(dx * dx + dy * dy);
            // Softens the edge over one pixel. With side 38 the radius is 19, so a pixel 18.4 from
            // the centre is covered 0.6 and gets alpha 153.
            const float cover = std::clamp(r - d, 0.f, 1.f);
            // Shading: light towards the upper left, the colour itself in the middle, darker below.
            const float lx = dx + r * 0.35f, ly = dy + r * 0.45f;
            // t is the distance from the light point up and left of the centre. It is 0 at that
            // point, about 0.36 at the centre and about 0.98 at the far edge, so it stays below 1
            // inside the disc.
            const float t = std::sqrt(lx * lx + ly * ly) / (1.6f * r);
            qe::Color c = t < 0.5f ? qe::Color{mix(light.r, colour.r, t * 2), mix(light.g, colour.g, t * 2),
                                               mix(light.b, colour.b, t * 2), 255}
                                   : qe::Color{mix(colour.r, dark.r, t * 2 - 1), mix(colour.g, dark.g, t * 2 - 1),
                                               mix(colour.b, dark.b, t * 2 - 1), 255};
            if (d > r - rim) c = qe::Color{255, 250, 225, 255};
            Uint8* p = row + x * 4;
            // The value is packed for the surface's own format and copied as four bytes, so the
            // surface must have 32-bit pixels.
            const Uint32 v = SDL_MapRGBA(s->format, c.r, c.g, c.b, static_cast<Uint8>(std::lround(255 * cover)));
            std::memcpy(p, &v, 4);
        }
    }
    SDL_UnlockSurface(s.get());
    // Ownership moves to the shared pointer, so release is needed to keep the surface from being
    // freed twice.
    return qe::SharedSurface(s.release(), qe::SurfaceDeleter());
}

}  // namespace

BadgePlace badgePlace(const slot_rules::MachineOptions& o, int index, int count) {
    const double left = o.placeX, top = o.paddingFromTop + o.spaceY;
    const double width = o.columnsAmount * o.picsSize + (o.columnsAmount - 1) * o.spaceX;
    const double height = o.rowsAmount * o.picsSize + (o.rowsAmount - 1) * o.spaceY;
    // With 5 paylines, indices 0 to 2 go left and 3 and 4 go right, where k starts again at 0.
    const int onLeft = (count + 1) / 2;
    const bool leftSide = index < onLeft;
    const int k = leftSide ? index : index - onLeft;
    const int n = leftSide ? onLeft : count - onLeft;
    const double x = leftSide ? left - 20 : left + width + 20;
    // For a window 220 high, three badges sit 10, 110 and 210 below its top. A side with a single
    // badge uses the middle, which also avoids dividing by zero.
    const double y = top + 10 + (height - 20) * (n > 1 ? static_cast<double>(k) / (n - 1) : 0.5);
    return {static_cast<float>(x), static_cast<float>(y)};
}

qe::Color lineColour(const std::string& picture) {
    const qe::SharedSurface s = qe::loadSurface(qe::resolveAssetPath(picture));
    if (!s) return {255, 255, 255, 255};
    qe::Color best{255, 255, 255, 255};
    // Starting at -1 lets the first opaque pixel replace white even if it is grey, with spread 0.
    int bestSpread = -1;
    SDL_LockSurface(s.get());
    // Every second row and column is read, about a quarter of the pixels, which is enough to find
    // a colour but can miss details one pixel wide.
    for (int y = 0; y < s->h; y += 2) {
        const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; x += 2) {
            Uint32 v = 0;
            std::memcpy(&v, row + x * 4, 4);
            Uint8 r = 0, g = 0, b = 0, a = 0;
            SDL_GetRGBA(v, s->format, &r, &g, &b, &a);
            if (a < 250) continue;
            // The spread between the strongest and weakest channel stands for vividness: (200, 40,
            // 40) scores 160 and beats the brighter (250, 200, 180) with 70. On a tie the earlier
            // pixel stays.
            const int spread = std::max({r, g, b}) - std::min({r, g, b});
            if (spread > bestSpread) {
                bestSpread = spread;
                best = {r, g, b, 255};
            }
        }
    }
    SDL_UnlockSurface(s.get());
    return best;
}

qe::Group* newLitBadge(qe::Group& parent, BadgePlace at, int number, qe::Color colour, int contentScale) {
    qe::Group* badge = qe::newGroup(parent);
    badge->x = at.x;
    badge->y = at.y;
    const int scale = std::max(1, contentScale);
    // The disc is 19 points wide, so at scale 2 it is painted 38 pixels wide and still shown at 19
    // points.
    const int side = static_cast<int>(std::ceil(2 * kBadgeRadius * scale));
    if (qe::SharedSurface disc = discSurface(side, colour))
        badge->emplace<qe::Image>(disc, scale, 2 * kBadgeRadius, 2 * kBadgeRadius);
    creator::newStrokeText(*badge, std::to_string(number), 0, 0, controls::amountFont(), 10,
                           qe::Color{255, 255, 255, 255}, qe::Color{30, 20, 10, 255});
    return badge;
}

}  // namespace game::slot
