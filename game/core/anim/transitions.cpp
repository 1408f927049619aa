#include "game/core/anim/transitions.h"

#include <map>

#include "game/core/app_access.h"
#include "game/core/ui/display_ops.h"

namespace game::transitions {
namespace {

struct Record {
    std::map<int, TransitionRef> tweens;
    int nextId = 1;
};
Record& record() {
    static Record r;
    return r;
}

void unrecord(const TransitionRef& t) {
    auto it = record().tweens.find(t->id);
    if (it != record().tweens.end() && it->second == t) record().tweens.erase(it);
}

void removeBlocker(Transition& t) { creator::deleteObject(t._transPreventTouch); }

TransitionRef start(qe::DisplayObject* object, qe::TweenParams params, bool preventTouch, bool isFrom) {
    qe::TweenSystem* engine = app().tweens;
    if (!object || !engine) return nullptr;
    auto t = std::make_shared<Transition>();
    t->id = record().nextId++;
    record().tweens[t->id] = t;
    if (preventTouch)
        if (qe::Rect* blocker = creator::makePreventTouch()) t->_transPreventTouch = blocker->handle();
    std::weak_ptr<Transition> weak = t;
    params.onComplete = [weak, done = std::move(params.onComplete)](qe::DisplayObject* o) {
        if (auto self = weak.lock()) {
            if (isRecorded(self)) self->_transitionHasCompleted = true;
            unrecord(self);
            removeBlocker(*self);
        }
        if (done) done(o);
    };
    t->engine = isFrom ? engine->from(object->handle(), std::move(params))
                       : engine->to(object->handle(), std::move(params));
    return t;
}

}  // namespace

TransitionRef to(qe::DisplayObject* object, qe::TweenParams params, bool preventTouch) {
    return start(object, std::move(params), preventTouch, false);
}

TransitionRef from(qe::DisplayObject* object, qe::TweenParams params, bool preventTouch) {
    return start(object, std::move(params), preventTouch, true);
}

void cancel(const TransitionRef& transition) {
    if (!transition) return;
    if (app().tweens) app().tweens->cancel(transition->engine);
    unrecord(transition);
    removeBlocker(*transition);
}

void cancelAll() {
    auto all = std::move(record().tweens);
    record().tweens.clear();
    record().nextId = 1;
    for (auto& [id, t] : all) {
        if (app().tweens) app().tweens->cancel(t->engine);
        removeBlocker(*t);
    }
}

bool isRecorded(const TransitionRef& transition) {
    if (!transition) return false;
    auto it = record().tweens.find(transition->id);
    return it != record().tweens.end() && it->second == transition;
}

int recordedCount() { return static_cast<int>(record().tweens.size()); }

}  // namespace game::transitions
