#pragma once
// `shake` of `creator`: 17 cycles of 150 ms, each five 30 ms moves around the start position and
// back. Shaking an object again first cancels the running shake and puts the object back where
// it started; the cancelled shake's completion never runs. With reduced motion the object stays
// still for the same time and the completion runs when the shake would have ended.
#include <functional>
#include <map>
#include <vector>

#include "engine/display/display_object.h"
#include "game/core/anim/transitions.h"

namespace game::creator {

class Shakes {
public:
    explicit Shakes(transitions::Transitions& tweens) : tweens_(tweens) {}
    Shakes(const Shakes&) = delete;
    Shakes& operator=(const Shakes&) = delete;

    void shake(qe::DisplayObject* object, std::function<void()> onComplete = nullptr);
    // Ends a running shake at once, the object back where it started; its completion never runs.
    void stop(qe::DisplayObject* object);
    [[nodiscard]] bool isShaking(const qe::DisplayObject* object);
    void setReducedMotion(bool on) { reducedMotion_ = on; }

private:
    struct Shaking {
        qe::Handle<qe::DisplayObject> object;
        float x0 = 0, y0 = 0;
        std::vector<transitions::TransitionRef> tweens;
    };
    void prune();

    transitions::Transitions& tweens_;
    std::map<const qe::DisplayObject*, Shaking> shaking_;
    bool reducedMotion_ = false;
};

}  // namespace game::creator
