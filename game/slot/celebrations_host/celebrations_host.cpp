/*
 * Holds callbacks back until a show or window has ended. Both kinds of wait go through waitFor(),
 * which listens for the end event and joins one shared half-second check. Whichever comes first
 * marks the wait done and runs its callback, so it runs at most once. Leaving the scene drops all
 * waits without running them.
 */
#include "game/slot/celebrations_host/celebrations_host.h"

#include <algorithm>

#include "engine/core/log.h"
#include "game/celebrations/bonus_window.h"
#include "game/core/context/context.h"

namespace game::slot {

// One wait for an event of another module, watched so that it can't wait for ever.
struct CelebrationsHost::Wait {
    std::string event;
    int listener = 0;
    std::function<bool()> gone;  // the thing waited for no longer exists
    std::function<void()> fn;
    bool done = false;
};

CelebrationsHost::CelebrationsHost(Context& context, Needs needs) : context_(context), needs_(std::move(needs)) {}

// The listeners and the timer hold `this`, so they must not outlive the host.
CelebrationsHost::~CelebrationsHost() { stopWaiting(); }

qe::Group* CelebrationsHost::celebrate(const std::string& kind, const Celebrate& what) {
    if (!maker_) return nullptr;
    qe::Group* shown = maker_(kind, what);
    if (!shown) return nullptr;
    // Only a handle is kept; it turns invalid once the group is removed, which afterCelebrations()
    // watches for.
    specWinGroups_.push_back(shown->groupHandle());
    hasSpecWinGroup_ = true;
    activeSpecWinGroup_ = kind;
    return shown;
}

void CelebrationsHost::afterCelebrations(std::function<void()> fn) {
    if (!hasSpecWinGroup_) return fn();
    waitFor(
        "animationComplete",
        [this] {
            // This is also true for an empty list, so after removeShows() the wait falls due at
            // the next check.
            return std::none_of(specWinGroups_.begin(), specWinGroups_.end(), [](const auto& h) { return h.valid(); });
        },
        std::move(fn));
}

void CelebrationsHost::afterBonusWindow(std::function<void()> fn) {
    // Gone: a window was open since the wait began and none is open now.
    auto sawOpen = std::make_shared<bool>(showBonusWindow::openWindows(context_) > 0);
    // The window may open after the wait begins. Without the sawOpen flag the first check would
    // find none open and run `fn` too early.
    waitFor(
        "bonusWindowShowed",
        [this, sawOpen] {
            const bool open = showBonusWindow::openWindows(context_) > 0;
            *sawOpen = *sawOpen || open;
            return *sawOpen && !open;
        },
        std::move(fn));
}

void CelebrationsHost::openBonusWindow(const std::string& kind, double win) {
    showBonusWindow::Request r;
    r.kind = kind;
    r.view = needs_.view ? needs_.view() : nullptr;
    if (needs_.spinButton) r.spinButton = needs_.spinButton();
    r.autoSpinWinDelay = needs_.autoSpinWinDelay ? needs_.autoSpinWinDelay() : 0;
    r.win = win;
    showBonusWindow::show(context_, std::move(r));
}

// The running mark is left as it is; showsCleared() settles it from the emptied list.
void CelebrationsHost::removeShows() {
    for (auto& h : specWinGroups_)
        if (qe::Group* group = h.get()) group->removeSelf();
    specWinGroups_.clear();
}

void CelebrationsHost::stopWaiting() {
    for (auto& w : waits_)
        if (w->listener) context_.bus.removeRuntimeListener(w->event, w->listener);
    waits_.clear();
    context_.timers.cancel(waitWatch_);
    waitWatch_ = {};
}

void CelebrationsHost::waitFor(std::string event, std::function<bool()> gone, std::function<void()> fn) {
    auto w = std::make_shared<Wait>();
    w->event = std::move(event);
    w->gone = std::move(gone);
    w->fn = std::move(fn);
    waits_.push_back(w);
    w->listener = context_.bus.addRuntimeListener(w->event, [this, w](creator::Event&) {
        if (w->done) return;
        w->done = true;
        context_.bus.removeRuntimeListener(w->event, w->listener);
        w->listener = 0;
        // Moved out and called last, so `fn` may start a new wait. The finished entry stays in
        // waits_ until the next check erases it.
        auto then = std::move(w->fn);
        then();
    });
    watchWaits();
}

// Every half second while something is awaited: a wait whose object went away without its
// event runs anyway, so the machine always comes back.
void CelebrationsHost::watchWaits() {
    // One timer serves all waits, including those added while it runs.
    if (waitWatch_) return;
    waitWatch_ = context_.timers.performWithDelay(
        500,
        [this](const qe::TimerEvent&) {
            // Collected first, because a callback may add to waits_ and upset a loop over it.
            std::vector<std::shared_ptr<Wait>> due;
            for (auto& w : waits_)
                if (!w->done && w->gone && w->gone()) due.push_back(w);
            for (auto& w : due) {
                w->done = true;
                if (w->listener) context_.bus.removeRuntimeListener(w->event, w->listener);
                w->listener = 0;
                qe::log::warn("slot " + (needs_.machine ? needs_.machine() : std::string()) + ": \"" + w->event +
                              "\" never came (what it waits for is gone); the machine goes on");
                // No end event came to clear the mark, and while it stayed set later calls to
                // afterCelebrations() would wait again.
                if (w->event == "animationComplete") {
                    hasSpecWinGroup_ = false;
                    if (needs_.gameReady) needs_.gameReady();
                }
                auto fn = std::move(w->fn);
                if (fn) fn();
            }
            std::erase_if(waits_, [](const auto& w) { return w->done; });
            // The timer stops with the last wait; the next waitFor() starts it again.
            if (waits_.empty()) {
                context_.timers.cancel(waitWatch_);
                waitWatch_ = {};
            }
        },
        0);
}

}  // namespace game::slot
