/*
 * Queues touches and keys and hands them to listeners. SDL events pass through handleSdlEvent()
 * into queue_, and deliver() empties it in order through touch() and key(), which can also be
 * called directly. A touch id ties its phases together: touches_ keeps the start point and tap
 * candidates from Began, focus_ the object that takes over later phases, and both entries go at
 * Ended or Cancelled. Listeners may change the stage or the listener list while being called, so
 * objects are held as handles and key listeners are copied first.
 */
#include "engine/input/input.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "engine/display/dispatch_guard.h"
#include "engine/display/group.h"

namespace qe {
namespace {

// isHitTestable lets an invisible object still take touches. A group that fails this test takes
// its whole subtree out of the search.
bool hittable(const DisplayObject& o) { return (o.isVisible && o.alpha > 0) || o.isHitTestable; }

// Walks front to back; returns whether anything in the subtree lies under the point.
bool collect(const Group& g, float x, float y, bool tap, std::vector<DisplayObject*>& out) {
    bool any = false;
    // The last child is in front, so the walk starts there.
    for (int i = g.numChildren() - 1; i >= 0; --i) {
        DisplayObject* c = g.child(i);
        if (!hittable(*c)) continue;
        bool hit = false;
        if (auto* sub = dynamic_cast<Group*>(c))
            hit = collect(*sub, x, y, tap, out);
        else
            hit = c->containsStagePoint(x, y);
        // The listener filter affects only the list, not the result: a group with a listener is
        // hit through a child that has none. Children are added before their group, so they hear
        // the touch first.
        if (hit && (tap ? c->hasTapListeners() : c->hasTouchListeners())) out.push_back(c);
        any = any || hit;
    }
    return any;
}

}  // namespace

void Input::queueTouch(TouchPhase phase, float x, float y, long id) {
    queue_.push_back({false, phase, x, y, id, {}, KeyPhase::Down});
}

void Input::queueKey(const std::string& name, KeyPhase phase) {
    queue_.push_back({true, TouchPhase::Began, 0, 0, 0, name, phase});
}

void Input::deliver(double nowMs) {
    while (!queue_.empty()) {
        // Taken off the queue before the call, so a listener may queue more; those events are
        // delivered in this same loop.
        Queued q = std::move(queue_.front());
        queue_.pop_front();
        if (q.isKey)
            key(q.key, q.keyPhase);
        else
            touch(q.phase, q.x, q.y, q.id, nowMs);
    }
}

std::vector<DisplayObject*> Input::hitTest(float x, float y, bool tapListeners) const {
    std::vector<DisplayObject*> out;
    // The stage itself is not put in the list, only objects below it.
    if (hittable(stage_)) collect(stage_, x, y, tapListeners, out);
    return out;
}

void Input::setFocus(DisplayObject* object, long id) {
    if (object)
        focus_[id] = object->handle();
    else
        focus_.erase(id);
}

DisplayObject* Input::focus(long id) const {
    auto it = focus_.find(id);
    if (it == focus_.end()) return nullptr;
    DisplayObject* o = it->second.get();
    return o && !o->isRemoved() ? o : nullptr;
}

void Input::touch(TouchPhase phase, float x, float y, long id, double nowMs) {
    DispatchGuard guard(stage_);  // listeners may remove objects, their own included
    TouchState& state = touches_[id];
    if (phase == TouchPhase::Began) {
        state.xStart = x;
        state.yStart = y;
        state.tapCandidates.clear();
        // A tap needs the same object under the press and the release, so the press is remembered
        // here.
        for (DisplayObject* o : hitTest(x, y, true)) state.tapCandidates.push_back(o->handle());
    }
    TouchEvent e;
    e.phase = phase;
    e.x = x;
    e.y = y;
    e.xStart = state.xStart;
    e.yStart = state.yStart;
    e.id = id;
    e.timeMs = nowMs;

    // Began ignores the focus and picks targets by position. With a focus, no other object hears
    // the touch, even if the focused one does not handle it.
    if (DisplayObject* f = (phase == TouchPhase::Began ? nullptr : focus(id))) {
        f->dispatchTouch(e);
    } else {
        std::vector<Handle<DisplayObject>> targets;
        for (DisplayObject* o : hitTest(x, y)) targets.push_back(o->handle());
        for (auto& h : targets) {
            DisplayObject* o = h.get();
            if (!o || o->isRemoved()) continue;
            if (o->dispatchTouch(e)) break;
        }
    }

    if (phase == TouchPhase::Ended) {
        std::vector<Handle<DisplayObject>> now;
        for (DisplayObject* o : hitTest(x, y, true)) now.push_back(o->handle());
        // Looked up again by id, since a listener that calls touch() itself may have erased the
        // entry that state refers to.
        auto candidates = std::move(touches_[id].tapCandidates);
        TapEvent t;
        t.x = x;
        t.y = y;
        t.timeMs = nowMs;
        for (auto& h : now) {
            DisplayObject* o = h.get();
            if (!o || o->isRemoved()) continue;
            bool began = std::any_of(candidates.begin(), candidates.end(), [o](auto& c) { return c.get() == o; });
            if (began && o->dispatchTap(t)) break;
        }
    }
    // Cancelled skips the tap but ends the touch as well, so the focus does not carry over to the
    // next press with this id.
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        focus_.erase(id);
        touches_.erase(id);
    }
}

int Input::addKeyListener(KeyListener listener, int priority) {
    int id = nextKeyId_++;
    // Inserted before the first lower priority, so the list stays sorted: a new 5 in 10, 5, 0
    // lands just before the 0.
    auto pos = std::find_if(keys_.begin(), keys_.end(), [&](const KeyEntry& k) { return k.priority < priority; });
    keys_.insert(pos, KeyEntry{id, priority, std::move(listener)});
    return id;
}

void Input::removeKeyListener(int id) {
    std::erase_if(keys_, [id](const KeyEntry& k) { return k.id == id; });
}

void Input::key(const std::string& name, KeyPhase phase) {
    DispatchGuard guard(stage_);
    KeyEvent e{name, phase};
    auto copy = keys_;  // listeners may add or remove listeners
    for (auto& k : copy) {
        // A listener removed by an earlier one is skipped; one added meanwhile is not in the copy
        // and waits for the next key.
        bool still = std::any_of(keys_.begin(), keys_.end(), [&](const KeyEntry& c) { return c.id == k.id; });
        if (still && k.fn && k.fn(e)) break;
    }
}

std::string Input::keyName(const char* sdlName) {
    std::string n = sdlName ? sdlName : "";
    for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (n == "return" || n == "keypad enter") return "enter";
    return n;
}

bool Input::handleSdlEvent(const SDL_Event& ev, const Transform& windowToStage, float windowW, float windowH) {
    switch (ev.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL can also make mouse events out of touches; the finger cases cover those, so
            // using both would deliver such a touch twice.
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) return false;
            Point p = windowToStage.apply(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
            queueTouch(ev.type == SDL_MOUSEBUTTONDOWN ? TouchPhase::Began : TouchPhase::Ended, p.x, p.y, 0);
            return true;
        }
        case SDL_MOUSEMOTION: {
            if (ev.motion.which == SDL_TOUCH_MOUSEID || !(ev.motion.state & SDL_BUTTON_LMASK)) return false;
            Point p = windowToStage.apply(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
            queueTouch(TouchPhase::Moved, p.x, p.y, 0);
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // A finger at 0.5 in an 800-wide window is at 400 before the transform.
            Point p = windowToStage.apply(ev.tfinger.x * windowW, ev.tfinger.y * windowH);
            TouchPhase ph = ev.type == SDL_FINGERDOWN ? TouchPhase::Began
                            : ev.type == SDL_FINGERUP ? TouchPhase::Ended
                                                      : TouchPhase::Moved;
            // Finger ids are offset so they never collide with the mouse (id 0).
            queueTouch(ph, p.x, p.y, static_cast<long>(ev.tfinger.fingerId) + 1);
            return true;
        }
        case SDL_MOUSEWHEEL: {
            // One notch is a press of the key "wheelup" or "wheeldown" ("wheelleft"/"wheelright"
            // sideways), so lists scroll by keys and scripts can turn the wheel with --key.
            const int flip = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
            const int dy = ev.wheel.y * flip, dx = ev.wheel.x * flip;
            // Vertical movement wins when both are present.
            const char* name = dy > 0 ? "wheelup" : dy < 0 ? "wheeldown" : dx > 0 ? "wheelright" : dx < 0 ? "wheelleft" : nullptr;
            if (!name) return true;
            queueKey(name, KeyPhase::Down);
            queueKey(name, KeyPhase::Up);
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Holding a key gives one Down; the repeats are dropped but count as used.
            if (ev.key.repeat) return true;
            queueKey(keyName(SDL_GetKeyName(ev.key.keysym.sym)), ev.type == SDL_KEYDOWN ? KeyPhase::Down : KeyPhase::Up);
            return true;
        }
        default: return false;
    }
}

}  // namespace qe
