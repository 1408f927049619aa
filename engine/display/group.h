#pragma once
// A display object that owns and draws its children, back to front.
#include <memory>
#include <utility>
#include <vector>

#include "engine/display/dispatch_guard.h"
#include "engine/display/display_object.h"

namespace qe {

class Group : public DisplayObject {
public:
    Group() = default;
    ~Group() override;

    // Adds on top (or at `index`, 0 = bottom, clamped) and returns the child.
    template <class T>
    T* insert(std::unique_ptr<T> child) {
        T* raw = child.get();
        insertAt(numChildren(), std::unique_ptr<DisplayObject>(std::move(child)));
        return raw;
    }
    DisplayObject* insertAt(int index, std::unique_ptr<DisplayObject> child);
    template <class T, class... Args>
    T* emplace(Args&&... args) {
        return insert(std::make_unique<T>(std::forward<Args>(args)...));
    }
    // Moves an existing object (from any parent) into this group at `index` (-1: top).
    void adopt(DisplayObject* object, int index = -1);

    // Takes the child out and destroys it (deferred while a dispatch runs). Ignores strangers.
    void remove(DisplayObject* child);
    void removeAll();
    // Takes the child out and hands it over instead of destroying it.
    std::unique_ptr<DisplayObject> release(DisplayObject* child);

    void toFront(DisplayObject* child);
    void toBack(DisplayObject* child);

    [[nodiscard]] int numChildren() const { return static_cast<int>(children_.size()); }
    [[nodiscard]] DisplayObject* child(int index) const {
        return index >= 0 && index < numChildren() ? children_[static_cast<size_t>(index)].get() : nullptr;
    }
    [[nodiscard]] int indexOf(const DisplayObject* child) const;

    [[nodiscard]] bool localBounds(RectF& out) const override;
    void animate(double nowMs) override;
    [[nodiscard]] Handle<Group> groupHandle() { return Handle<Group>(this, life_); }

    // Where this tree keeps what is removed during a dispatch: the root group's list.
    [[nodiscard]] DeferredDeletions& deletions();
    // Makes this group, as a root, keep them in `deletions` (the App's, for its stage).
    void useDeletions(DeferredDeletions* deletions) { deletions_ = deletions; }

protected:
    void drawContent(Renderer& renderer, const Transform& t) const override;

private:
    std::vector<std::unique_ptr<DisplayObject>> children_;
    DeferredDeletions* deletions_ = nullptr;
    std::unique_ptr<DeferredDeletions> ownDeletions_;  // a root without the App's list
};

}  // namespace qe
