#pragma once
// Slanted bounds of the pixels of a picture that aren't fully transparent: with the shown box (the
// slabs across and along) they make a sixteen-sided shape around them, so drawing a turned
// picture skips the clear corners of, say, a banknote that lies aslant in its square.
struct SDL_Surface;

namespace qe {

struct ShownOutline {
    // Slab i is perpendicular to the direction at kAngles[i] degrees (in texel space, y down):
    // lo[i] <= x cos + y sin <= hi[i] for every point of every pixel that isn't clear.
    static constexpr int kSlabs = 6;
    static constexpr double kAngles[kSlabs] = {22.5, 45, 67.5, 112.5, 135, 157.5};
    double lo[kSlabs] = {}, hi[kSlabs] = {};
};

// False (and `out` untouched) when the surface isn't RGBA32 or shows nothing.
bool shownOutline(SDL_Surface* surface, ShownOutline& out);

}  // namespace qe
