/*
 * Holds what display objects share: listeners, transforms, bounds and masked drawing. Positions go
 * through the chain of parents, from local points to the stage, and hit tests take the inverse
 * way. draw combines the parent's transform with the object's own and hands it to drawContent,
 * directly or through a mask. The mask and its cached composition change together.
 */
#include "engine/display/display_object.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/display/group.h"
#include "engine/display/mask.h"
#include "engine/display/mask_composite.h"
#include "engine/display/resources.h"
#include "engine/render/renderer.h"

namespace qe {

const char* phaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began: return "began";
        case TouchPhase::Moved: return "moved";
        case TouchPhase::Ended: return "ended";
        case TouchPhase::Cancelled: return "cancelled";
    }
    return "cancelled";
}

DisplayObject::DisplayObject() = default;
DisplayObject::~DisplayObject() = default;

void DisplayObject::removeSelf() {
    // Without a parent this does nothing.
    if (parent_) parent_->remove(this);
}

void DisplayObject::setMask(const std::string& path) {
    mask_ = loadMask(resolveAssetPath(path));
    // The cached composition was made with the old mask.
    maskCache_.reset();
}
void DisplayObject::clearMask() {
    mask_.reset();
    maskCache_.reset();
}

int DisplayObject::addTouchListener(TouchListener listener) {
    // The entry and the caller get the same id; the counter moves on only at the return, so ids
    // aren't reused.
    touch_.push_back({nextListenerId_, std::move(listener)});
    return nextListenerId_++;
}
int DisplayObject::addTapListener(TapListener listener) {
    tap_.push_back({nextListenerId_, std::move(listener)});
    return nextListenerId_++;
}
void DisplayObject::removeTouchListener(int id) {
    std::erase_if(touch_, [id](const auto& e) { return e.id == id; });
}
void DisplayObject::removeTapListener(int id) {
    std::erase_if(tap_, [id](const auto& e) { return e.id == id; });
}

namespace {
// Calls listeners by id over a copy, so a listener may add or remove listeners (or remove the
// object: the caller holds a DispatchGuard) while it runs.
template <class Entries, class Event>
bool callListeners(const Entries& entries, const Event& e, const Handle<DisplayObject>& self) {
    // A listener removed during the walk is still called this time, and one added waits for the
    // next event.
    auto copy = entries;
    for (auto& entry : copy) {
        // Checked before each call, since the previous listener may have removed the object; the
        // rest then don't hear the event.
        if (!self.valid() || self->isRemoved()) return false;
        if (entry.fn && entry.fn(e)) return true;
    }
    return false;
}
}  // namespace

bool DisplayObject::dispatchTouch(const TouchEvent& e) {
    TouchEvent ev = e;
    ev.target = this;
    return callListeners(touch_, ev, handle());
}

bool DisplayObject::dispatchTap(const TapEvent& e) {
    TapEvent ev = e;
    ev.target = this;
    return callListeners(tap_, ev, handle());
}

Transform DisplayObject::worldTransform() const {
    Transform t = localTransform();
    // Each parent is multiplied on the left, so the object's own transform applies first and the
    // outermost group's last.
    for (const Group* p = parent_; p; p = p->parent()) t = p->localTransform() * t;
    return t;
}

bool DisplayObject::localBounds(RectF&) const { return false; }

bool DisplayObject::contentBounds(RectF& out) const {
    RectF b;
    if (!localBounds(b)) return false;
    // A turned object gets the upright box around it: a 10 x 10 square at 45 degrees gives about
    // 14.1 x 14.1.
    const BoxF box = transformedBox(worldTransform(), b.x, b.y, b.x + b.w, b.y + b.h);
    out = {box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0};
    return true;
}

bool DisplayObject::containsStagePoint(float sx, float sy) const {
    RectF b;
    if (!localBounds(b)) return false;
    // Taking the point into local space tests the turned box itself, not the larger upright one of
    // contentBounds.
    Point p = worldTransform().inverse().apply(sx, sy);
    return b.contains(p.x, p.y);
}

void DisplayObject::draw(Renderer& renderer, const Transform& parent) const {
    if (!isVisible || alpha <= 0) return;
    Transform t = parent * localTransform();
    if (t.alpha <= 0) return;
    if (mask_)
        drawMasked(renderer, t);
    else
        drawContent(renderer, t);
}

void DisplayObject::drawMasked(Renderer& renderer, const Transform& t) const {
    // Read from right to left, the transform below centres the mask on its origin, places it in
    // the object's space, then follows the object to the output.
    const MaskImage& m = *mask_;
    // Mask pixels -> output pixels.
    Transform mt = t * Transform::compose(maskX, maskY, maskRotation, maskScaleX, maskScaleY, 1) *
                   Transform::translate(-m.w / 2.0f, -m.h / 2.0f);
    // The content is drawn with `t`, which already carries the alpha.
    mt.alpha = 1;
    // An upright rectangle needs only a clip; a turned one takes the composed path below.
    if (m.plainRect && mt.axisAligned()) {
        Point p0 = mt.apply(static_cast<float>(m.rx), static_cast<float>(m.ry));
        Point p1 = mt.apply(static_cast<float>(m.rx + m.rw), static_cast<float>(m.ry + m.rh));
        // Edges are rounded, then subtracted: 10.4 and 20.6 become 10 and 21, a width of 11.
        int x0 = static_cast<int>(std::lround(p0.x)), y0 = static_cast<int>(std::lround(p0.y));
        int x1 = static_cast<int>(std::lround(p1.x)), y1 = static_cast<int>(std::lround(p1.y));
        renderer.pushClip({x0, y0, x1 - x0, y1 - y0});
        drawContent(renderer, t);
        renderer.popClip();
        return;
    }
    // Made on first use, so objects with plain masks never hold one.
    if (!maskCache_) maskCache_ = std::make_unique<MaskComposite>();
    drawThroughMask(renderer, m, mt, *maskCache_, [&] { drawContent(renderer, t); });
}

}  // namespace qe
