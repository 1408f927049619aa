#pragma once
// The layer of a rain of notes falling behind an opaque picture (a window's back): the notes, or
// the parts of them, that the picture will cover completely are not drawn at all. The frame's
// pixels are the same; a full rain behind a window costs a third less.
#include "engine/core/handle.h"
#include "engine/display/group.h"
#include "engine/display/image.h"
#include "engine/render/pixel_rect.h"

namespace game::specWin {

class RainLayer : public qe::Group {
public:
    // `cover` is drawn after this layer under the same parent; the opaque middle of its picture
    // hides what lies behind it. Only an unturned cover at full alpha, visible, hides.
    void setCover(qe::Image* cover);
    void clearCover() { cover_ = {}; }

protected:
    void drawContent(qe::Renderer& renderer, const qe::Transform& t) const override;

private:
    // The output pixels the cover will certainly paint over, inside `clip`.
    [[nodiscard]] bool hidden(const qe::Renderer& renderer, const qe::Transform& t, qe::PixelRect& out) const;
    qe::Handle<qe::DisplayObject> cover_;
    qe::PixelRect opaque_;
    int pictureW_ = 0, pictureH_ = 0;
};

// The largest box of fully opaque pixels in the middle of a picture's shown pixels (the shown box
// shrunk alike on all sides until no clear or partly clear pixel is left); empty when none.
[[nodiscard]] qe::PixelRect opaqueMiddle(SDL_Surface* picture);

}  // namespace game::specWin
