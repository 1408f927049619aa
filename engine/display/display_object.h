#pragma once
// Base of everything in the display tree. Positions and sizes are logical points of the
// 480 x 320 screen; rotation is in degrees (clockwise); alpha 0..1.
//
// CONTRACT (other engine parts rely on these members; extend, don't rename):
//   x, y, xScale, yScale, rotation, alpha, anchorX, anchorY, isVisible, isHitTestable,
//   parent(), handle(), removeSelf().
#include "engine/core/handle.h"

namespace qe {

class Group;

class DisplayObject {
public:
    virtual ~DisplayObject() = default;
    DisplayObject() = default;
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    float x = 0, y = 0;
    float xScale = 1, yScale = 1;
    float rotation = 0;  // degrees
    float alpha = 1;
    float anchorX = 0.5f, anchorY = 0.5f;
    bool isVisible = true;
    bool isHitTestable = false;  // hit-testable even when invisible or alpha 0

    [[nodiscard]] Group* parent() const { return parent_; }
    [[nodiscard]] Handle<DisplayObject> handle() { return Handle<DisplayObject>(this, life_); }

protected:
    friend class Group;
    Group* parent_ = nullptr;
    LifeToken life_;
};

}  // namespace qe
