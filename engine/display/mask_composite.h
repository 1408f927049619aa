#pragma once
// Drawing through a mask that isn't a plain rectangle: the content goes off screen, every pixel's
// alpha is weighed by the mask, and the result is drawn. The result is kept and drawn again as
// long as the content's pixels, the mask and its place are the same, so a still masked object
// costs one off-screen pass and a comparison instead of a composition and a new texture.
// Where the renderer draws pictures itself (the software backend) the off-screen pass and the
// composition stay in memory; content it can't draw that way goes through a render target.
#include <functional>
#include <memory>

#include "engine/render/renderer.h"
#include "engine/render/surface.h"
#include "engine/render/transform.h"

namespace qe {

struct MaskImage;

struct MaskComposite {
    const Renderer* owner = nullptr;
    const MaskImage* mask = nullptr;
    Transform mt;          // mask pixels -> output pixels, when composed
    PixelRect region;      // output pixels composed
    SurfacePtr content;    // the content's pixels, when composed
    SurfacePtr incoming;   // this frame's content pixels (a kept buffer)
    std::shared_ptr<Texture> texture;  // the composition, through a render target
    std::shared_ptr<Texture> pixels;  // the composition, in memory only
    // Draws left to go through a render target since the content drew what memory can't take.
    int targetDraws = 0;
};

// `mt` maps mask pixels to output pixels; `drawContent` draws the unmasked content.
void drawThroughMask(Renderer& renderer, const MaskImage& mask, const Transform& mt, MaskComposite& cache,
                     const std::function<void()>& drawContent);

}  // namespace qe
