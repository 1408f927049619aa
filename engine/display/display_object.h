#pragma once
// Base of everything in the display tree. Positions and sizes are logical points of the
// 480 x 320 screen; rotation is in degrees (clockwise); alpha 0..1.
//
// CONTRACT (other engine parts rely on these members; extend, don't rename):
//   x, y, xScale, yScale, rotation, alpha, anchorX, anchorY, isVisible, isHitTestable,
//   parent(), handle(), removeSelf().
//
// An object is placed by its anchor point: (x, y) is where the point (anchorX, anchorY) of its
// box lies in the parent; rotation and scale turn about it. Groups ignore anchors: their
// origin is their (0, 0).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/display/events.h"
#include "engine/render/transform.h"

namespace qe {

class Group;
class Renderer;
struct MaskImage;
struct MaskComposite;

class DisplayObject {
public:
    virtual ~DisplayObject();
    DisplayObject();
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    float x = 0, y = 0;
    float xScale = 1, yScale = 1;
    float rotation = 0;  // degrees
    float alpha = 1;
    float anchorX = 0.5f, anchorY = 0.5f;
    bool isVisible = true;
    bool isHitTestable = false;  // hit-testable even when invisible or alpha 0

    // Optional image mask: white shows, black hides, grey is partly transparent. The mask's
    // centre sits at (maskX, maskY) of the object's local space (its anchor point; a group's
    // origin); one mask pixel is one point before maskScaleX/Y. Outside the picture hides.
    float maskX = 0, maskY = 0, maskScaleX = 1, maskScaleY = 1, maskRotation = 0;
    void setMask(const std::string& path);  // relative paths are in the assets folder
    void clearMask();
    [[nodiscard]] bool hasMask() const { return mask_ != nullptr; }

    [[nodiscard]] Group* parent() const { return parent_; }
    [[nodiscard]] Handle<DisplayObject> handle() { return Handle<DisplayObject>(this, life_); }
    // Takes the object out of its parent and destroys it (later, if a dispatch is running).
    void removeSelf();
    // True once removed from its parent (until the deferred destruction happens).
    [[nodiscard]] bool isRemoved() const { return removed_; }

    // Listeners return true ("handled") to stop propagation. Ids remove them again.
    int addTouchListener(TouchListener listener);
    int addTapListener(TapListener listener);
    void removeTouchListener(int id);
    void removeTapListener(int id);
    [[nodiscard]] bool hasTouchListeners() const { return !touch_.empty(); }
    [[nodiscard]] bool hasTapListeners() const { return !tap_.empty(); }
    // Calls the listeners in the order added; true when one handled it.
    bool dispatchTouch(const TouchEvent& e);
    bool dispatchTap(const TapEvent& e);

    // Local points -> parent points.
    [[nodiscard]] Transform localTransform() const {
        return Transform::compose(x, y, rotation, xScale, yScale, alpha);
    }
    // Local points -> stage (logical screen) points, through every parent.
    [[nodiscard]] Transform worldTransform() const;
    // The object's own box in local points; false when it has none (an empty group).
    [[nodiscard]] virtual bool localBounds(RectF& out) const;
    // Axis-aligned box on the stage.
    [[nodiscard]] bool contentBounds(RectF& out) const;
    // Whether a stage point falls in the object's box.
    [[nodiscard]] bool containsStagePoint(float sx, float sy) const;

    // Draws the object with `parent` (parent's local points -> output pixels). Skips invisible
    // objects and applies the mask.
    void draw(Renderer& renderer, const Transform& parent) const;
    // Advances animations (sprites) to the virtual time.
    virtual void animate(double nowMs) { (void)nowMs; }

protected:
    // Draws the content under `t` (local points -> output pixels).
    virtual void drawContent(Renderer& renderer, const Transform& t) const = 0;
    // The local box from a size and the anchor.
    [[nodiscard]] RectF anchoredBox(float w, float h) const { return {-anchorX * w, -anchorY * h, w, h}; }

    friend class Group;
    Group* parent_ = nullptr;
    LifeToken life_;
    bool removed_ = false;

private:
    void drawMasked(Renderer& renderer, const Transform& t) const;
    template <class L>
    struct Entry {
        int id;
        L fn;
    };
    std::vector<Entry<TouchListener>> touch_;
    std::vector<Entry<TapListener>> tap_;
    int nextListenerId_ = 1;
    std::shared_ptr<MaskImage> mask_;
    // The last composition of a mask that isn't a plain rectangle, reused while the content's
    // pixels and the mask's place stay the same (drawing is const; this is only a cache).
    mutable std::unique_ptr<MaskComposite> maskCache_;
};

}  // namespace qe
