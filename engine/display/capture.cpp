/*
 * Renders one display object into an offscreen canvas, or reads a region back from a renderer.
 * saveObjectPng goes through captureObject, and a null surface means there was nothing to draw or
 * no canvas.
 */
#include "engine/display/capture.h"

#include <SDL.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/display/group.h"
#include "engine/render/software_renderer.h"

namespace qe {

SurfacePtr captureObject(const DisplayObject& object, int contentScale) {
    RectF b;
    if (!object.contentBounds(b) || b.empty()) return nullptr;
    // Rounds outwards to whole points so no edge is cut: x = 10.4 and w = 5.2 give x0 = 10 and a
    // width of 6.
    float x0 = std::floor(b.x), y0 = std::floor(b.y);
    int w = static_cast<int>(std::ceil(b.x + b.w - x0)), h = static_cast<int>(std::ceil(b.y + b.h - y0));
    auto canvas = SoftwareRenderer::createCanvas(w, h, contentScale);
    if (!canvas) return nullptr;
    SDL_SetRenderDrawColor(canvas->sdl(), 0, 0, 0, 0);
    SDL_RenderClear(canvas->sdl());
    // Moves the box's corner to the canvas origin. Only the parents' transform is added, since
    // draw applies the object's own.
    Transform parent = canvas->view() * Transform::translate(-x0, -y0);
    if (const Group* p = object.parent()) parent = parent * p->worldTransform();
    object.draw(*canvas, parent);
    return canvas->readFrame();
}

SurfacePtr captureRegion(const Renderer& renderer, const RectF& region) {
    Point p0 = renderer.view().apply(region.x, region.y);
    Point p1 = renderer.view().apply(region.x + region.w, region.y + region.h);
    PixelRect r{static_cast<int>(std::lround(p0.x)), static_cast<int>(std::lround(p0.y)),
                static_cast<int>(std::lround(p1.x - p0.x)), static_cast<int>(std::lround(p1.y - p0.y))};
    return renderer.readPixels(r);
}

bool saveObjectPng(const DisplayObject& object, const std::string& path, int contentScale) {
    SurfacePtr s = captureObject(object, contentScale);
    if (!s) {
        log::warn("capture: nothing to save as \"" + path + "\"");
        return false;
    }
    return savePng(s.get(), path);
}

}  // namespace qe
