#pragma once
// A filled (plain or gradient) rectangle with an optional stroke.
#include "engine/display/display_object.h"
#include "engine/render/color.h"

namespace qe {

class Rect : public DisplayObject {
public:
    Rect(float w, float h, Fill f = Color{}) : width(w), height(h), fill(f) {}

    float width, height;  // points
    Fill fill;
    Color strokeColor{0, 0, 0, 0};
    float strokeWidth = 0;  // points, centred on the edge

    [[nodiscard]] bool localBounds(RectF& out) const override {
        out = anchoredBox(width, height);
        return true;
    }

protected:
    void drawContent(Renderer& renderer, const Transform& t) const override;
};

}  // namespace qe
