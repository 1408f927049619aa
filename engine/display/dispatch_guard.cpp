#include "engine/display/dispatch_guard.h"

#include <vector>

#include "engine/display/display_object.h"

namespace qe {
namespace {
int g_depth = 0;
std::vector<std::unique_ptr<DisplayObject>>& graveyard() {
    static std::vector<std::unique_ptr<DisplayObject>> g;
    return g;
}
}  // namespace

DispatchGuard::DispatchGuard() { ++g_depth; }

DispatchGuard::~DispatchGuard() {
    if (--g_depth > 0) return;
    // Destroying one object may dispose of others (its destructor runs listeners' captures).
    ++g_depth;
    while (!graveyard().empty()) {
        auto batch = std::move(graveyard());
        graveyard().clear();
        batch.clear();
    }
    --g_depth;
}

bool DispatchGuard::active() { return g_depth > 0; }

void DispatchGuard::dispose(std::unique_ptr<DisplayObject> object) {
    if (!object) return;
    if (g_depth > 0)
        graveyard().push_back(std::move(object));
    else
        object.reset();
}

}  // namespace qe
