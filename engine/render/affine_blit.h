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

// What is known of a picture's pixels, found once when its texture is made; each lets the
// blitter skip work that would change no pixel.
struct PictureFacts {
    const PixelRect* shown = nullptr;       // bounds the pixels that aren't fully transparent (shownBox)
    const ShownOutline* outline = nullptr;  // slanted bounds of the same, for turned drawings (shownOutline)
    bool opaque = false;                    // every pixel is fully opaque (allOpaque): rows are copied
    const RowHoles* holes = nullptr;        // each row's widest run of clear pixels (rowHoles)
};

// `t` maps the local rectangle `dst` to pixels of `target`; `srcRect` are the picture's pixels
// shown on it. `alpha` (0..255) and the tint's colour multiply the picture. Pixels outside
// `clip` stay untouched. Both surfaces must be RGBA32. `facts` must hold for `source`.
void blitAffineRgba(SDL_Surface* target, const PixelRect& clip, SDL_Surface* source, const PixelRect& srcRect,
                    const RectF& dst, const Transform& t, Color tint, int alpha, const PictureFacts& facts = {});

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
