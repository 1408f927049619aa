#pragma once
// Touches and keys. Mouse and touch-screen events become touches in stage points; touches go to
// the objects under the point from the front until a listener handles them, or to the object
// holding the touch focus. Keys go to key listeners by name ("space", "up", "escape", "m",
// "enter", "f11", ...), with the phases "down" and "up". A notch of the mouse wheel is a press
// and release of "wheelup", "wheeldown", "wheelleft" or "wheelright".
//
// Events are queued (from SDL or from a script) and delivered by deliver() during a frame step.
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/display/events.h"
#include "engine/render/transform.h"

union SDL_Event;

namespace qe {

class DisplayObject;
class Group;

enum class KeyPhase { Down, Up };

struct KeyEvent {
    std::string name;
    KeyPhase phase = KeyPhase::Down;
    [[nodiscard]] const char* phaseName() const { return phase == KeyPhase::Down ? "down" : "up"; }
};
using KeyListener = std::function<bool(const KeyEvent&)>;

class Input {
public:
    explicit Input(Group& stage) : stage_(stage) {}

    // Queues an event for the next deliver().
    void queueTouch(TouchPhase phase, float x, float y, long id = 0);
    void queueKey(const std::string& name, KeyPhase phase);
    // A press and release at one point (began then ended).
    void queueTap(float x, float y) {
        queueTouch(TouchPhase::Began, x, y);
        queueTouch(TouchPhase::Ended, x, y);
    }
    // Delivers everything queued so far, in order.
    void deliver(double nowMs);
    [[nodiscard]] bool hasQueued() const { return !queue_.empty(); }

    // Delivers at once (tests; deliver() uses them).
    void touch(TouchPhase phase, float x, float y, long id = 0, double nowMs = 0);
    void key(const std::string& name, KeyPhase phase);

    // Later phases of touch `id` go to `object` only; nullptr releases. A removed object loses
    // the focus by itself.
    void setFocus(DisplayObject* object, long id = 0);
    [[nodiscard]] DisplayObject* focus(long id = 0) const;

    // Higher priority hears keys first (dialogs use it); equal priorities in order added.
    int addKeyListener(KeyListener listener, int priority = 0);
    void removeKeyListener(int id);

    // Objects under a stage point, front first, that have touch (or tap) listeners.
    [[nodiscard]] std::vector<DisplayObject*> hitTest(float x, float y, bool tapListeners = false) const;

    // Turns an SDL mouse, finger or key event into queued input. `windowToStage` maps window
    // coordinates to stage points; windowW/H are the window size (finger events are 0..1).
    // Returns true when the event was used.
    bool handleSdlEvent(const SDL_Event& event, const Transform& windowToStage, float windowW, float windowH);

    // SDL key name in the engine's spelling ("Return" -> "enter", "Space" -> "space").
    [[nodiscard]] static std::string keyName(const char* sdlName);

private:
    struct Queued {
        bool isKey;
        TouchPhase phase;
        float x, y;
        long id;
        std::string key;
        KeyPhase keyPhase;
    };
    struct TouchState {
        float xStart = 0, yStart = 0;
        std::vector<Handle<DisplayObject>> tapCandidates;
    };
    struct KeyEntry {
        int id, priority;
        KeyListener fn;
    };

    Group& stage_;
    std::deque<Queued> queue_;
    std::map<long, Handle<DisplayObject>> focus_;
    std::map<long, TouchState> touches_;
    std::vector<KeyEntry> keys_;
    int nextKeyId_ = 1;
};

}  // namespace qe
