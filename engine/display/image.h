#pragma once
// A picture from a file (assets folder, or an absolute path such as the temporary folder) or
// from memory. A file that can't be read shows a magenta/grey checker of the requested size.
#include <memory>
#include <string>

#include "engine/display/display_object.h"
#include "engine/display/file_texture.h"
#include "engine/display/surface_texture.h"
#include "engine/render/color.h"

namespace qe {

class Image : public DisplayObject {
public:
    // w, h in points; 0 or less takes the picture's own size (in points at its scale).
    explicit Image(const std::string& path, float w = 0, float h = 0);
    // A picture in memory, `pixelsPerPoint` pixels per point.
    explicit Image(SharedSurface surface, int pixelsPerPoint = 1, float w = 0, float h = 0);

    float width = 0, height = 0;  // points
    Color tint;                   // multiplies the picture (white: unchanged)

    [[nodiscard]] bool isPlaceholder() const { return placeholder_; }
    [[nodiscard]] const std::string& path() const { return path_; }  // the file actually used
    [[nodiscard]] bool localBounds(RectF& out) const override {
        out = anchoredBox(width, height);
        return true;
    }

protected:
    void drawContent(Renderer& renderer, const Transform& t) const override;

private:
    std::string path_;
    bool placeholder_ = false;
    bool fromMemory_ = false;
    SurfaceTexture memory_;
    FileTexture fileTexture_;
};

// Draws the checker that stands in for a missing picture.
void drawPlaceholder(Renderer& renderer, const RectF& box, const Transform& t);

}  // namespace qe
