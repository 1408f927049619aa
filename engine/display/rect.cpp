/*
 * Draws the fill first and the stroke over it, skipping a stroke without width or with zero alpha.
 */
#include "engine/display/rect.h"

#include "engine/render/renderer.h"

namespace qe {

void Rect::drawContent(Renderer& renderer, const Transform& t) const {
    RectF box = anchoredBox(width, height);
    renderer.fillRect(box, t, fill);
    if (strokeWidth > 0 && strokeColor.a > 0) renderer.strokeRect(box, t, strokeWidth, strokeColor);
}

}  // namespace qe
