#pragma once
// One running celebration and the steps every show shares: the start (group with back and
// front layers, touch blocker, autoplay paused) and the end (group removed, machine ready,
// autoplay resumed, "animationComplete"). Shows keep a shared pointer to it in their timers
// and tween completions, so it lives exactly as long as something of the show is pending.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/display/group.h"
#include "game/celebrations/spec_win.h"

namespace game {
class Context;
}

namespace game::specWin {

struct Celebration {
    Context* context = nullptr;  // the game's, never null
    std::string kind;
    CelebrationRequest request;
    qe::Handle<qe::Group> group;
    qe::Handle<qe::Group> back;   // glass and dollars
    qe::Handle<qe::Group> front;  // the touch blocker first, then the pictures
    qe::Handle<qe::DisplayObject> view;  // the scene's view, when the request named one
    bool hasView = false;
    slot_rules::Mode startMode = slot_rules::Mode::Regular;  // the current mode when the show began
    bool resumeAutoPlay = false;        // autoplay was on at the start
    bool ended = false;
    // The show's sounds (key, channel), stopped when the show is skipped.
    std::vector<std::pair<std::string, int>> sounds;
};
using CelebrationPtr = std::shared_ptr<Celebration>;

// The start steps. nullptr when there is nowhere to show it (no view and no stage).
CelebrationPtr beginCelebration(Context& context, const std::string& kind, CelebrationRequest request);
// The end steps; a second call does nothing. When the scene's view has gone meanwhile, the
// scene's fields are gone with it and nothing is touched.
void endCelebration(const CelebrationPtr& celebration);

// A tracked timer that calls `fn` once after `delayMs`.
void after(Context& context, double delayMs, std::function<void()> fn);

}  // namespace game::specWin
