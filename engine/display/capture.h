#pragma once
// Pictures of the display: an object (with its children) or a region of a drawn frame.
#include <string>

#include "engine/display/display_object.h"
#include "engine/render/renderer.h"
#include "engine/render/surface.h"

namespace qe {

// Draws `object` as it stands on the stage into a new picture the size of its box, at
// `contentScale` pixels per point, on a transparent background. nullptr when it has no box.
[[nodiscard]] SurfacePtr captureObject(const DisplayObject& object, int contentScale = 1);

// The pixels of a logical region (stage points) of the renderer's current frame.
[[nodiscard]] SurfacePtr captureRegion(const Renderer& renderer, const RectF& region);

// captureObject + PNG file. False (one log line) on failure.
bool saveObjectPng(const DisplayObject& object, const std::string& path, int contentScale = 1);

}  // namespace qe
