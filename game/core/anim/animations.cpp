/*
 * Runs endless scale pulses as a chain of tweens: the completion of each half starts the other
 * half. pulses_ maps an object's address to the half now running, which lets start cancel it
 * before a new pulse begins. The completions capture this, so the Animations object must outlive
 * the tweens it started.
 */
#include "game/core/anim/animations.h"

namespace game::animations {

void Animations::pulse(qe::DisplayObject* object, float outX, float outY, double durationMs) {
    qe::TweenParams out;
    out.xScale = outX;
    out.yScale = outY;
    out.durationMs = durationMs;
    out.easing = qe::easing::inOutQuad;
    out.onComplete = [this, outX, outY, durationMs](qe::DisplayObject* o) {
        qe::TweenParams back;
        back.xScale = 1;
        back.yScale = 1;
        back.durationMs = durationMs;
        back.easing = qe::easing::inOutQuad;
        back.onComplete = [this, outX, outY, durationMs](qe::DisplayObject* o2) { pulse(o2, outX, outY, durationMs); };
        // The entry is replaced at each half, or a later start would cancel a finished tween and
        // leave the old chain running.
        pulses_[o] = {o->handle(), tweens_.to(o, std::move(back))};
    };
    pulses_[object] = {object->handle(), tweens_.to(object, std::move(out))};
}

qe::DisplayObject* Animations::start(qe::DisplayObject* object, float outX, float outY, double durationMs) {
    if (!object) return nullptr;
    // Entries of dead objects go first, because a new object may have the same address.
    std::erase_if(pulses_, [](const auto& kv) { return !kv.second.object.valid(); });
    if (auto it = pulses_.find(object); it != pulses_.end()) tweens_.cancel(it->second.tween);
    pulse(object, outX, outY, durationMs);
    return object;
}

qe::DisplayObject* Animations::zoomInOut(qe::DisplayObject* object, float scale, double durationMs) {
    return start(object, scale, scale, durationMs);
}

qe::DisplayObject* Animations::spinImage(qe::DisplayObject* object, float scale, double durationMs) {
    // With scale 1.2, xScale goes from 1 through 0 to -1.2 and back, mirroring the image.
    return start(object, -scale, scale, durationMs);
}

transitions::TransitionRef Animations::transition(const qe::DisplayObject* object) const {
    auto it = pulses_.find(object);
    if (it == pulses_.end() || !it->second.object.valid()) return nullptr;
    return it->second.tween;
}

}  // namespace game::animations
