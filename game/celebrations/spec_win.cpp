/*
 * Starts a full-screen show by its kind. One table maps kinds to show functions, and hasShow reads
 * the same table, so a kind counts as built exactly when it can be started. generateDollars opens
 * the celebration, offers the skip, runs the show function and returns the group.
 */
#include "game/celebrations/spec_win.h"

#include <map>

#include "engine/core/log.h"
#include "game/celebrations/celebration.h"
#include "game/celebrations/feature_shows.h"
#include "game/celebrations/level_up_window.h"
#include "game/celebrations/show_skip.h"
#include "game/celebrations/win_shows.h"

namespace game::specWin {
namespace {

using Show = void (*)(const CelebrationPtr&);

// The shows by kind.
const std::map<std::string, Show>& shows() {
    static const std::map<std::string, Show> table = {
        {"bigWin", showBigWin},
        {"epicWin", showEpicWin},
        {"fiveInARow", showFiveInARow},
        {"levelUp", showLevelUp},
        {"scatter", showScatter},
        {"bonus", showBonusIntro},
    };
    return table;
}

}  // namespace

bool hasShow(const std::string& kind) { return shows().count(kind) != 0; }

qe::Group* generateDollars(Context& context, const std::string& kind, CelebrationRequest request) {
    CelebrationPtr c = beginCelebration(context, kind, std::move(request));
    if (!c) return nullptr;
    auto it = shows().find(kind);
    if (it != shows().end()) {
        // Comes before the show, so the skip's touch area lies beneath the pictures the show adds
        // to the front layer.
        offerSkip(c);
        it->second(c);
    } else {
        qe::log::warn("specWin: no show of the kind '" + kind + "'; the machine continues");
        // Put off by a timer so the kind is set and the group returned before the end.
        after(context, 0, [c] { endCelebration(c); });
    }
    if (c->request.localGroup.setActiveKind) c->request.localGroup.setActiveKind(kind);
    return c->group.get();
}

}  // namespace game::specWin
