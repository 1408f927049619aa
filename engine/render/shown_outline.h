#pragma once
// Slanted bounds of the pixels of a picture that aren't fully transparent: with the shown box they
// make a shape close around them, so drawing a turned picture skips the clear corners of, say, a
// banknote that lies aslant in its square. A few slabs at most, those that cut off the most.
#include <cstdint>
#include <vector>

struct SDL_Surface;

namespace qe {

struct ShownOutline {
    static constexpr int kMaxSlabs = 3;
    // lo[i] <= x * cosine[i] + y * sine[i] <= hi[i] for every point of every pixel that isn't
    // clear (texel space, y down).
    int count = 0;
    double cosine[kMaxSlabs] = {}, sine[kMaxSlabs] = {}, lo[kMaxSlabs] = {}, hi[kMaxSlabs] = {};
};

// The first and the last pixel of row `y` of an RGBA32 surface whose alpha isn't 0; false when
// the row has none.
bool shownSpan(const SDL_Surface* surface, int y, int& first, int& last);

// Each row's widest run of fully clear pixels between pixels that show, such as the middle of a
// frame: texel columns [lo[y], hi[y]) of row y (empty where no run is worth skipping).
struct RowHoles {
    static constexpr int kMinTexels = 64;  // narrower runs are not kept
    std::vector<std::int32_t> lo, hi;
};

// False (and `out` untouched) when the surface isn't RGBA32 or no row has such a run.
bool rowHoles(const SDL_Surface* surface, RowHoles& out);

// False (and `out` untouched) when the surface isn't RGBA32 or shows nothing. A picture whose
// shown box is already tight gets no slab.
bool shownOutline(SDL_Surface* surface, ShownOutline& out);

}  // namespace qe
