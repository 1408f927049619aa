#pragma once
// Draws a rotated/scaled/skewed picture straight into an RGBA32 surface: the headless
// backend's path for every picture it has the pixels of (SDL's software renderer rotates a
// copy of the picture on every call, which is far too slow for a rain of a thousand coins).
// Nearest-texel sampling, source-over blending.
#include "engine/render/color.h"
#include "engine/render/renderer.h"
#include "engine/render/shown_outline.h"
#include "engine/render/transform.h"

struct SDL_Surface;

namespace qe {

// `t` maps the local rectangle `dst` to pixels of `target`; `srcRect` are the picture's pixels
// shown on it. `alpha` (0..255) and the tint's colour multiply the picture. Pixels outside
// `clip` stay untouched. Both surfaces must be RGBA32. `shown` (optional, see shownBox) bounds
// the source pixels that aren't fully transparent: the rest is not even visited; so, for turned
// pictures, does `outline` (optional, see shownOutline). `opaque` says every source pixel is
// fully opaque (see allOpaque): drawn unscaled, unturned, unfaded and untinted, its rows are copied.
void blitAffineRgba(SDL_Surface* target, const PixelRect& clip, SDL_Surface* source, const PixelRect& srcRect,
                    const RectF& dst, const Transform& t, Color tint, int alpha, const PixelRect* shown = nullptr,
                    const ShownOutline* outline = nullptr, bool opaque = false);

// The same drawing done pixel by pixel with no shortcut (no spans, no four-at-a-time, no
// skipping): slow, for checking that blitAffineRgba's fast paths give exactly these pixels.
void blitAffineRgbaPlain(SDL_Surface* target, const PixelRect& clip, SDL_Surface* source, const PixelRect& srcRect,
                         const RectF& dst, const Transform& t, Color tint, int alpha);

// Where the processor has AVX2, blitAffineRgba draws eight pixels at a time (the same pixels);
// false keeps it to four at a time with SSE2 (for comparing the two).
void allowWideBlitter(bool allowed);

// True when every pixel of an RGBA32 surface has alpha 255.
[[nodiscard]] bool allOpaque(SDL_Surface* surface);

// The smallest box holding every pixel of an RGBA32 surface whose alpha isn't 0 (empty when
// there is none).
[[nodiscard]] PixelRect shownBox(SDL_Surface* surface);

}  // namespace qe
