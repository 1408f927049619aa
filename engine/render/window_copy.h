#pragma once
// The one pass over a frame drawn in memory that shows it in a window: RGBA bytes into the
// window buffer's 0xXXRRGGBB words, and (optionally) the frame cleared for the next one while
// its pixels are at hand, which spares the next frame a pass of its own over the whole frame.
#include "engine/render/color.h"
#include "engine/render/pixel_rect.h"

struct SDL_Surface;

namespace qe {

// Copies the RGBA32 `frame` into `window` (SDL_PIXELFORMAT_RGB888 or ARGB8888, written opaque)
// over the size both have. With `clearTo`, every pixel of the frame copied becomes that colour.
void copyToWindow(SDL_Surface* frame, SDL_Surface* window, const Color* clearTo);

// The same for a window of another size: the frame scaled onto `place` (inside the window) by
// its nearest pixels, the rest of the window black.
void copyScaledToWindow(SDL_Surface* frame, SDL_Surface* window, const PixelRect& place, const Color* clearTo);

// Whether the copy runs eight pixels at a time (AVX2); false keeps it to the portable loop
// (tests compare the two).
void allowWideWindowCopy(bool allowed);

}  // namespace qe
