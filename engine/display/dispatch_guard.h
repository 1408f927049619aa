#pragma once
// While a guard lives (touch, key, frame or animation dispatch), objects removed from its display
// tree are kept alive and destroyed when the tree's outermost guard ends, so a listener may
// remove its own object (or any other) safely.
//
// Each tree keeps its own list: the App's stage holds the App's, and a group that is no one's
// child (a tree being built, a test's stage) makes one of its own when first asked.
#include <memory>
#include <vector>

namespace qe {

class DisplayObject;
class Group;

class DeferredDeletions {
public:
    DeferredDeletions() = default;
    ~DeferredDeletions();
    DeferredDeletions(const DeferredDeletions&) = delete;
    DeferredDeletions& operator=(const DeferredDeletions&) = delete;

    [[nodiscard]] bool active() const { return depth_ > 0; }
    // Destroys now, or at the end of the outermost guard.
    void dispose(std::unique_ptr<DisplayObject> object);

private:
    friend class DispatchGuard;
    void enter() { ++depth_; }
    void leave();

    int depth_ = 0;
    std::vector<std::unique_ptr<DisplayObject>> pending_;
};

class DispatchGuard {
public:
    explicit DispatchGuard(DeferredDeletions& deletions) : deletions_(deletions) { deletions_.enter(); }
    // Guards the tree `tree` belongs to.
    explicit DispatchGuard(Group& tree);
    ~DispatchGuard() { deletions_.leave(); }
    DispatchGuard(const DispatchGuard&) = delete;
    DispatchGuard& operator=(const DispatchGuard&) = delete;

private:
    DeferredDeletions& deletions_;
};

}  // namespace qe
