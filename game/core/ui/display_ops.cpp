/*
 * Builds a rectangle that swallows touches by taking the input's focus for each touch until it
 * ends.
 */
#include "game/core/ui/display_ops.h"

#include "engine/display/factory.h"
#include "engine/input/input.h"

namespace game::creator {

qe::Rect* makePreventTouch(const Screen& screen, qe::Color fill) {
    const float px = screen.px;
    // With px = 44 it starts at x -44 and is 568 points wide.
    qe::Rect* r = qe::newRect(screen.stage, -px, 0, 480 + 2 * px, 320, fill);
    r->isHitTestable = true;
    qe::Input* input = &screen.input;
    r->addTouchListener([r, input](const qe::TouchEvent& e) {
        const bool over = e.phase == qe::TouchPhase::Ended || e.phase == qe::TouchPhase::Cancelled;
        input->setFocus(over ? nullptr : r, e.id);
        return true;
    });
    return r;
}

}  // namespace game::creator
