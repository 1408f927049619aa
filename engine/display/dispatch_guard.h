#pragma once
// While a guard lives (touch, key, frame or animation dispatch), removed display objects are
// kept alive and destroyed when the outermost guard ends, so a listener may remove its own
// object (or any other) safely.
#include <memory>

namespace qe {

class DisplayObject;

class DispatchGuard {
public:
    DispatchGuard();
    ~DispatchGuard();
    DispatchGuard(const DispatchGuard&) = delete;
    DispatchGuard& operator=(const DispatchGuard&) = delete;

    [[nodiscard]] static bool active();
    // Destroys now, or at the end of the outermost guard.
    static void dispose(std::unique_ptr<DisplayObject> object);
};

}  // namespace qe
