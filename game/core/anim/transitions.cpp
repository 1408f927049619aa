/*
 * Starts engine tweens and keeps a Transition for each in a shared record until it completes or is
 * cancelled. start wraps the caller's completion: it first marks and drops the record entry, then
 * removes the touch blocker, then calls the caller. cancel and cancelAll take the same entry and
 * blocker away without setting _transitionHasCompleted.
 */
#include "game/core/anim/transitions.h"

namespace game::transitions {
namespace {

void removeBlocker(Transition& t) { creator::deleteObject(t._transPreventTouch); }

}  // namespace

TransitionRef Transitions::start(qe::DisplayObject* object, qe::TweenParams params, bool preventTouch, bool isFrom) {
    if (!object) return nullptr;
    auto t = std::make_shared<Transition>();
    t->id = record_->nextId++;
    record_->tweens[t->id] = t;
    if (preventTouch) t->_transPreventTouch = creator::makePreventTouch(screen_)->handle();
    // Both are weak: the completion must not keep the Transition or the record alive, and it still
    // calls done when either is gone.
    std::weak_ptr<Transition> weak = t;
    std::weak_ptr<Record> record = record_;
    params.onComplete = [weak, record, done = std::move(params.onComplete)](qe::DisplayObject* o) {
        if (auto self = weak.lock()) {
            if (auto r = record.lock()) {
                auto it = r->tweens.find(self->id);
                // Checks identity as well as id, since ids are reused after cancelAll; a tween no
                // longer recorded is not marked as completed.
                if (it != r->tweens.end() && it->second == self) {
                    self->_transitionHasCompleted = true;
                    r->tweens.erase(it);
                }
            }
            removeBlocker(*self);
        }
        if (done) done(o);
    };
    t->engine = isFrom ? engine_.from(object->handle(), std::move(params)) : engine_.to(object->handle(), std::move(params));
    return t;
}

TransitionRef Transitions::to(qe::DisplayObject* object, qe::TweenParams params, bool preventTouch) {
    return start(object, std::move(params), preventTouch, false);
}

TransitionRef Transitions::from(qe::DisplayObject* object, qe::TweenParams params, bool preventTouch) {
    return start(object, std::move(params), preventTouch, true);
}

void Transitions::cancel(const TransitionRef& transition) {
    if (!transition) return;
    engine_.cancel(transition->engine);
    auto it = record_->tweens.find(transition->id);
    if (it != record_->tweens.end() && it->second == transition) record_->tweens.erase(it);
    removeBlocker(*transition);
}

void Transitions::cancelAll() {
    // Moved out first, so the loop runs over its own map while record_ is already empty and
    // numbering from 1.
    auto all = std::move(record_->tweens);
    record_->tweens.clear();
    record_->nextId = 1;
    for (auto& [id, t] : all) {
        engine_.cancel(t->engine);
        removeBlocker(*t);
    }
}

bool Transitions::isRecorded(const TransitionRef& transition) const {
    if (!transition) return false;
    auto it = record_->tweens.find(transition->id);
    return it != record_->tweens.end() && it->second == transition;
}

int Transitions::recordedCount() const { return static_cast<int>(record_->tweens.size()); }

}  // namespace game::transitions
