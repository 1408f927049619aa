#pragma once
// Touch and tap events delivered to display objects.
#include <functional>

namespace qe {

class DisplayObject;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// "began", "moved", "ended", "cancelled".
[[nodiscard]] const char* phaseName(TouchPhase phase);

struct TouchEvent {
    TouchPhase phase = TouchPhase::Began;
    float x = 0, y = 0;            // stage points
    float xStart = 0, yStart = 0;  // where the touch began
    long id = 0;                   // touch identifier (0 for the mouse)
    double timeMs = 0;             // virtual time
    DisplayObject* target = nullptr;  // the object whose listener is called
};

struct TapEvent {
    float x = 0, y = 0;
    int numTaps = 1;
    double timeMs = 0;
    DisplayObject* target = nullptr;
};

using TouchListener = std::function<bool(const TouchEvent&)>;
using TapListener = std::function<bool(const TapEvent&)>;

}  // namespace qe
