#pragma once
// Draws a rotated/scaled/skewed picture straight into an RGBA32 surface: the headless
// backend's path for transformed quads (SDL's software renderer rotates a copy of the picture
// on every call, which is far too slow for a rain of a thousand coins). Nearest-texel sampling,
// source-over blending.
#include "engine/render/color.h"
#include "engine/render/renderer.h"
#include "engine/render/transform.h"

struct SDL_Surface;

namespace qe {

// `t` maps the local rectangle `dst` to pixels of `target`; `srcRect` are the picture's pixels
// shown on it. `alpha` (0..255) and the tint's colour multiply the picture. Pixels outside
// `clip` stay untouched. Both surfaces must be RGBA32.
void blitAffineRgba(SDL_Surface* target, const PixelRect& clip, SDL_Surface* source, const PixelRect& srcRect,
                    const RectF& dst, const Transform& t, Color tint, int alpha);

}  // namespace qe
