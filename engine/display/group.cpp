/*
 * Keeps an ordered, owning list of children, index 0 at the bottom, and passes drawing, animation
 * and bounds on to them. Insertion points a child's parent_ at its group and release clears it
 * again. Removal builds on release: the child leaves the list at once, while its destruction goes
 * through the deletion list of the tree's root.
 */
#include "engine/display/group.h"

#include <algorithm>

#include "engine/display/dispatch_guard.h"
#include "engine/render/renderer.h"

namespace qe {

// children_ is destroyed after this body runs, so clearing the back pointers first keeps child
// destructors from reaching a half-destroyed group.
Group::~Group() {
    for (auto& c : children_) c->parent_ = nullptr;
}

DisplayObject* Group::insertAt(int index, std::unique_ptr<DisplayObject> child) {
    if (!child) return nullptr;
    index = std::clamp(index, 0, numChildren());
    child->parent_ = this;
    child->removed_ = false;
    DisplayObject* raw = child.get();
    children_.insert(children_.begin() + index, std::move(child));
    return raw;
}

void Group::adopt(DisplayObject* object, int index) {
    if (!object || object == this) return;
    Group* from = object->parent();
    if (!from) return;
    // A group can't become its own descendant.
    for (Group* p = this; p; p = p->parent())
        if (p == object) return;
    auto owned = from->release(object);
    // Within the same group the index counts after the object is taken out: A moved to 1 in A, B,
    // C gives B, A, C.
    insertAt(index < 0 ? numChildren() : index, std::move(owned));
}

int Group::indexOf(const DisplayObject* child) const {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return static_cast<int>(i);
    return -1;
}

std::unique_ptr<DisplayObject> Group::release(DisplayObject* child) {
    int i = indexOf(child);
    if (i < 0) return nullptr;
    auto owned = std::move(children_[static_cast<size_t>(i)]);
    children_.erase(children_.begin() + i);
    owned->parent_ = nullptr;
    return owned;
}

void Group::remove(DisplayObject* child) {
    auto owned = release(child);
    if (!owned) return;
    owned->removed_ = true;
    deletions().dispose(std::move(owned));
}

DeferredDeletions& Group::deletions() {
    // Only the root's list counts, so one given to a nested group is ignored while it has a
    // parent.
    Group* root = this;
    while (root->parent()) root = root->parent();
    if (root->deletions_) return *root->deletions_;
    if (!root->ownDeletions_) root->ownDeletions_ = std::make_unique<DeferredDeletions>();
    return *root->ownDeletions_;
}

void Group::removeAll() {
    while (!children_.empty()) remove(children_.back().get());
}

void Group::toFront(DisplayObject* child) {
    int i = indexOf(child);
    if (i < 0) return;
    auto owned = std::move(children_[static_cast<size_t>(i)]);
    children_.erase(children_.begin() + i);
    children_.push_back(std::move(owned));
}

void Group::toBack(DisplayObject* child) {
    int i = indexOf(child);
    if (i < 0) return;
    auto owned = std::move(children_[static_cast<size_t>(i)]);
    children_.erase(children_.begin() + i);
    children_.insert(children_.begin(), std::move(owned));
}

bool Group::localBounds(RectF& out) const {
    bool any = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const auto& c : children_) {
        RectF b;
        if (!c->isVisible && !c->isHitTestable) continue;
        if (!c->localBounds(b)) continue;
        Transform t = c->localTransform();
        // All four corners are needed because the child may be turned: a 10 by 10 box at 45
        // degrees spans about 14.1 each way.
        Point pts[4] = {t.apply(b.x, b.y), t.apply(b.x + b.w, b.y), t.apply(b.x, b.y + b.h),
                        t.apply(b.x + b.w, b.y + b.h)};
        for (const Point& p : pts) {
            // The first corner seeds the box; otherwise the starting zeros would pull the origin
            // in.
            if (!any) {
                x0 = x1 = p.x;
                y0 = y1 = p.y;
                any = true;
            }
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
    }
    if (any) out = {x0, y0, x1 - x0, y1 - y0};
    return any;
}

void Group::animate(double nowMs) {
    // Callbacks may add or remove children; removed ones stay alive until the guard ends, so
    // walking by index (re-checked each time) is safe without copying the list.
    DispatchGuard guard(*this);
    for (size_t i = 0; i < children_.size(); ++i) {
        DisplayObject* o = children_[i].get();
        o->animate(nowMs);
        // The list changed under o. If o moved from 1 to 2 after an insertion below it, the walk
        // goes on from 2 instead of animating o twice. If o at 1 is gone, i drops to 0 and ++i
        // returns to 1; at slot 0 it wraps around to 0 the same way.
        if (i >= children_.size() || children_[i].get() != o) {
            int now = indexOf(o);
            if (now >= 0) i = static_cast<size_t>(now);
            else if (i > 0) --i;  // o left the list: the next child moved into slot i
            else if (children_.empty()) break;
            else { i = static_cast<size_t>(-1); }
        }
    }
}

void Group::drawContent(Renderer& renderer, const Transform& t) const {
    for (const auto& c : children_) c->draw(renderer, t);
}

}  // namespace qe
