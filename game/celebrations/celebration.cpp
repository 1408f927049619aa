/*
 * Holds the steps that frame a show. beginCelebration() builds the group under the request's view
 * or the stage, blocks touches and pauses autoplay. The show then runs on its own, and
 * endCelebration() takes the group down, hands the machine back and announces the end. The
 * Celebration carries what the end needs to know about the start, such as whether autoplay was on.
 */
#include "game/celebrations/celebration.h"

#include "engine/core/log.h"
#include "game/core/context/context.h"
#include "game/core/ui/display_ops.h"

namespace game::specWin {
namespace {

void setVisible(const qe::Handle<qe::DisplayObject>& object, bool visible) {
    if (qe::DisplayObject* o = object.get()) o->isVisible = visible;
}

}  // namespace

void after(Context& context, double delayMs, std::function<void()> fn) {
    context.timers.performWithDelay(delayMs, [fn = std::move(fn)](const qe::TimerEvent&) { fn(); });
}

CelebrationPtr beginCelebration(Context& context, const std::string& kind, CelebrationRequest request) {
    // Read before the request is moved into the celebration below; from then on `r` is the one to
    // use.
    qe::Group* parent = request.localGroup.view ? request.localGroup.view : &context.services.stage;
    auto c = std::make_shared<Celebration>();
    c->context = &context;
    c->kind = kind;
    c->request = std::move(request);
    const CelebrationRequest& r = c->request;
    if (r.gVariables.currentMode) c->startMode = r.gVariables.currentMode();

    qe::Group* group = parent->emplace<qe::Group>();
    qe::Group* back = group->emplace<qe::Group>();
    qe::Group* front = group->emplace<qe::Group>();
    c->group = group->groupHandle();
    c->back = back->groupHandle();
    c->front = front->groupHandle();
    // Tells a view that has gone from one that was not named, which the handle alone could not do.
    c->hasView = c->request.localGroup.view != nullptr;
    if (c->hasView) c->view = c->request.localGroup.view->handle();
    front->adopt(creator::makePreventTouch(context.screen));

    // The caller marks the show as running too; doing it here keeps a caller that forgot from
    // starting a second show on top of this one.
    if (r.localGroup.setShowing) r.localGroup.setShowing(true);
    if (r.spinButton.cancelTimer) r.spinButton.cancelTimer();
    if (r.spinButton.autoPlay && r.spinButton.autoPlay()) {
        c->resumeAutoPlay = true;
        if (r.spinButton.setAutoPlay) r.spinButton.setAutoPlay(false);
    }
    return c;
}

void endCelebration(const CelebrationPtr& c) {
    if (!c || c->ended) return;
    c->ended = true;
    // `ended` is already set, so a later call stops too. On this path "animationComplete" is not
    // dispatched either.
    if (c->hasView && !c->view.valid()) return;
    creator::deleteObject(c->group);
    const CelebrationRequest& r = c->request;
    if (r.localGroup.setShowing) r.localGroup.setShowing(false);
    if (r.gVariables.gameReady) r.gVariables.gameReady();
    if (c->resumeAutoPlay) {
        if (r.spinButton.setAutoPlay) r.spinButton.setAutoPlay(true);
        setVisible(r.spinButton.spinBtn, false);
        setVisible(r.spinButton.stopBtn, false);
        setVisible(r.spinButton.autoplayBtn, true);
        const double delayMs = r.autoSpinWinDelay >= 0 ? r.autoSpinWinDelay : 0;  // NaN too
        // The timer takes the context alone, so the celebration can be freed while it waits.
        Context* context = c->context;
        after(*context, delayMs, [context] { context->bus.dispatchEvent("autoPlay"); });
    }
    c->context->bus.dispatchEvent("animationComplete");
}

}  // namespace game::specWin
