#pragma once
// Display operations of `creator`: removing an object and the full-screen touch blocker.
#include "engine/core/handle.h"
#include "engine/display/rect.h"
#include "engine/render/color.h"

namespace qe {
class Group;
class Input;
}  // namespace qe

namespace game::creator {

// Removes the object from the display if it is still there and clears the caller's reference in
// the same step (the game's `delete`).
template <class T>
void deleteObject(T*& object) {
    if (object) object->removeSelf();
    object = nullptr;
}
template <class T>
void deleteObject(qe::Handle<T>& object) {
    if (T* o = object.get()) o->removeSelf();
    object = {};
}

// The screen the game draws on: the stage, the input that hands out touch focus, and the
// horizontal bleed in points on each side of the 480-point width.
struct Screen {
    qe::Group& stage;
    qe::Input& input;
    float px = 44;
};

// A transparent, hit-testable rectangle over the whole screen (bleed included), on top of the
// stage, that takes every touch (with the touch focus until the touch ends) so nothing below
// receives it. Callers may move it into the group it must cover.
qe::Rect* makePreventTouch(const Screen& screen, qe::Color fill = {0, 0, 0, 0});

}  // namespace game::creator
