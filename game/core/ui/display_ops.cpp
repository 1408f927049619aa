#include "game/core/ui/display_ops.h"

#include "engine/display/factory.h"
#include "engine/input/input.h"
#include "game/core/app_access.h"
#include "game/core/globals.h"

namespace game::creator {

qe::Rect* makePreventTouch(qe::Color fill) {
    qe::Group* stage = app().stage;
    if (!stage) return nullptr;
    const float px = globals().px;
    qe::Rect* r = qe::newRect(*stage, -px, 0, 480 + 2 * px, 320, fill);
    r->isHitTestable = true;
    r->addTouchListener([r](const qe::TouchEvent& e) {
        if (qe::Input* input = app().input) {
            const bool over = e.phase == qe::TouchPhase::Ended || e.phase == qe::TouchPhase::Cancelled;
            input->setFocus(over ? nullptr : r, e.id);
        }
        return true;
    });
    return r;
}

}  // namespace game::creator
