#include "engine/display/dispatch_guard.h"

#include "engine/display/group.h"

namespace qe {

DeferredDeletions::~DeferredDeletions() {
    ++depth_;  // what the pending objects' destructors remove goes into this same sweep
    while (!pending_.empty()) {
        auto batch = std::move(pending_);
        pending_.clear();
        batch.clear();
    }
}

void DeferredDeletions::leave() {
    if (--depth_ > 0) return;
    // Destroying one object may dispose of others (its destructor runs listeners' captures).
    ++depth_;
    while (!pending_.empty()) {
        auto batch = std::move(pending_);
        pending_.clear();
        batch.clear();
    }
    --depth_;
}

void DeferredDeletions::dispose(std::unique_ptr<DisplayObject> object) {
    if (!object) return;
    if (depth_ > 0)
        pending_.push_back(std::move(object));
    else
        object.reset();
}

DispatchGuard::DispatchGuard(Group& tree) : DispatchGuard(tree.deletions()) {}

}  // namespace qe
