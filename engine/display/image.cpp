/*
 * Works out a picture's size in points at construction and draws it from a texture fetched at draw
 * time. Both constructors also note whether a picture exists at all. Drawing takes the texture
 * from memory or by path, and falls back to the checker when there is none.
 */
#include "engine/display/image.h"

#include <SDL.h>

#include <cmath>

#include "engine/display/resources.h"
#include "engine/render/renderer.h"

namespace qe {

Image::Image(const std::string& path, float w, float h) {
    ScaledPath chosen = pickScaledVariant(resolveAssetPath(path), resources().contentScale);
    path_ = chosen.path;
    SharedSurface s = loadSurface(path_);  // logs once when the file is missing or broken
    placeholder_ = !s;
    // A 64-pixel-wide file at factor 2 is 32 points wide. Each side is defaulted separately, so
    // giving only w doesn't keep the proportions.
    float nw = s ? static_cast<float>(s->w) / chosen.factor : 32;
    float nh = s ? static_cast<float>(s->h) / chosen.factor : 32;
    width = w > 0 ? w : nw;
    height = h > 0 ? h : nh;
}

Image::Image(SharedSurface surface, int pixelsPerPoint, float w, float h) : fromMemory_(true) {
    if (pixelsPerPoint < 1) pixelsPerPoint = 1;
    placeholder_ = !surface;
    float nw = surface ? static_cast<float>(surface->w) / pixelsPerPoint : 32;
    float nh = surface ? static_cast<float>(surface->h) / pixelsPerPoint : 32;
    width = w > 0 ? w : nw;
    height = h > 0 ? h : nh;
    // Moved last, since the size above is still read from the surface.
    memory_.set(std::move(surface));
}

void drawPlaceholder(Renderer& renderer, const RectF& box, const Transform& t) {
    const float cell = 8;
    // Partial cells count: a box 20 wide gets 3 columns, and the last is cut to 4.
    int cols = std::max(1, static_cast<int>(std::ceil(box.w / cell)));
    int rows = std::max(1, static_cast<int>(std::ceil(box.h / cell)));
    renderer.fillRect(box, t, Color{128, 128, 128, 255});
    for (int r = 0; r < rows; ++r)
        for (int c = (r % 2); c < cols; c += 2) {
            float x = box.x + c * cell, y = box.y + r * cell;
            renderer.fillRect({x, y, std::min(cell, box.x + box.w - x), std::min(cell, box.y + box.h - y)}, t,
                              Color{255, 0, 255, 255});
        }
}

void Image::drawContent(Renderer& renderer, const Transform& t) const {
    RectF box = anchoredBox(width, height);
    Texture* tex = nullptr;
    if (!placeholder_) {
        if (fromMemory_) {
            tex = memory_.texture(renderer);
        } else {
            tex = fileTexture_.texture(renderer, path_);
        }
    }
    if (!tex) {
        drawPlaceholder(renderer, box, t);
        return;
    }
    renderer.drawTexture(*tex, nullptr, box, t, tint);
}

}  // namespace qe
