#pragma once
// `transitions`: the engine's tweens, recorded so a scene can cancel everything it started at
// once and so callers can ask whether a tween has completed. Identifiers run 1, 2, 3 ... and
// start again at 1 after cancelAll.
//
// With `preventTouch` a tween puts a touch blocker on top of the stage for as long as it runs.
// Each tween owns its own blocker: completion removes it before the caller's completion runs,
// and cancel / cancelAll remove it too (a blocker left behind would freeze the game).
#include <map>
#include <memory>

#include "engine/time/tween_system.h"
#include "game/core/ui/display_ops.h"

namespace game::transitions {

struct Transition {
    int id = 0;
    qe::TweenHandle engine;
    bool _transitionHasCompleted = false;
    qe::Handle<qe::DisplayObject> _transPreventTouch;  // the blocker while it runs
};
using TransitionRef = std::shared_ptr<Transition>;

class Transitions {
public:
    Transitions(qe::TweenSystem& engine, const creator::Screen& screen) : engine_(engine), screen_(screen) {}
    Transitions(const Transitions&) = delete;
    Transitions& operator=(const Transitions&) = delete;

    // Nothing (and nothing starts) when `object` is absent.
    TransitionRef to(qe::DisplayObject* object, qe::TweenParams params, bool preventTouch = false);
    TransitionRef from(qe::DisplayObject* object, qe::TweenParams params, bool preventTouch = false);
    void cancel(const TransitionRef& transition);
    void cancelAll();

    [[nodiscard]] bool isRecorded(const TransitionRef& transition) const;
    [[nodiscard]] int recordedCount() const;

private:
    struct Record {
        std::map<int, TransitionRef> tweens;
        int nextId = 1;
    };
    TransitionRef start(qe::DisplayObject* object, qe::TweenParams params, bool preventTouch, bool isFrom);

    qe::TweenSystem& engine_;
    creator::Screen screen_;
    // Shared with the tweens' completions, which may run after this object is gone.
    std::shared_ptr<Record> record_ = std::make_shared<Record>();
};

}  // namespace game::transitions
