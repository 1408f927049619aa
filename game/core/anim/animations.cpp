#include "game/core/anim/animations.h"

#include <map>

namespace game::animations {
namespace {

struct Pulse {
    qe::Handle<qe::DisplayObject> object;
    transitions::TransitionRef tween;
};

std::map<const qe::DisplayObject*, Pulse>& pulses() {
    static std::map<const qe::DisplayObject*, Pulse> running;
    return running;
}

void setTransition(qe::DisplayObject* o, transitions::TransitionRef t) {
    pulses()[o] = {o->handle(), std::move(t)};
}

void pulse(qe::DisplayObject* object, float outX, float outY, double durationMs) {
    qe::TweenParams out;
    out.xScale = outX;
    out.yScale = outY;
    out.durationMs = durationMs;
    out.easing = qe::easing::inOutQuad;
    out.onComplete = [outX, outY, durationMs](qe::DisplayObject* o) {
        qe::TweenParams back;
        back.xScale = 1;
        back.yScale = 1;
        back.durationMs = durationMs;
        back.easing = qe::easing::inOutQuad;
        back.onComplete = [outX, outY, durationMs](qe::DisplayObject* o2) { pulse(o2, outX, outY, durationMs); };
        setTransition(o, transitions::to(o, std::move(back)));
    };
    setTransition(object, transitions::to(object, std::move(out)));
}

qe::DisplayObject* start(qe::DisplayObject* object, float outX, float outY, double durationMs) {
    if (!object) return nullptr;
    std::erase_if(pulses(), [](const auto& kv) { return !kv.second.object.valid(); });
    if (auto it = pulses().find(object); it != pulses().end()) transitions::cancel(it->second.tween);
    pulse(object, outX, outY, durationMs);
    return object;
}

}  // namespace

qe::DisplayObject* zoomInOut(qe::DisplayObject* object, float scale, double durationMs) {
    return start(object, scale, scale, durationMs);
}

qe::DisplayObject* spinImage(qe::DisplayObject* object, float scale, double durationMs) {
    return start(object, -scale, scale, durationMs);
}

transitions::TransitionRef transition(const qe::DisplayObject* object) {
    auto it = pulses().find(object);
    if (it == pulses().end() || !it->second.object.valid()) return nullptr;
    return it->second.tween;
}

}  // namespace game::animations
