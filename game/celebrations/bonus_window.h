#pragma once
// `showBonusWindow`: the window that shows what a feature won once it is over (after the bonus
// spins of a wild feature, after the scatter pick, after a bonus game). It stops the machine's
// music and autoplay, rains dollars when something was won, breathes for five seconds, closes
// itself, restarts music and autoplay and dispatches "bonusWindowShowed".
//
// The window always closes: its steps run on tracked timers, and when its group has been taken
// off the screen meanwhile it goes straight to its end steps, so a caller waiting for
// "bonusWindowShowed" is never left hanging (leaving the scene cancels everything instead).
#include <string>

#include "engine/display/group.h"
#include "game/celebrations/spec_win.h"

namespace game {
class Context;
}

namespace game::showBonusWindow {

struct Request {
    std::string kind = "Bonus";        // "Bonus" or "Scatter": the art "bonus_finished_..." or "scatter_..."
    qe::Group* view = nullptr;         // the slot view; the window goes on top of it (the stage when absent)
    specWin::SpinButtonRef spinButton; // autoplay is paused while the window shows
    double autoSpinWinDelay = 0;       // ms before resumed autoplay spins again
    double win = 0;                    // the amount shown, in coins
};

inline constexpr double kOpenMs = 5000;       // from opening to the start of the close
inline constexpr double kDollarEveryMs = 2;   // the dollar rain while the window shows

// Builds and opens the window, dispatching "stopBgMusic" first and "bonusWindowAppeared" last;
// returns its group (already inserted).
qe::Group* show(Context& context, Request request);

// Windows shown and not yet gone.
[[nodiscard]] int openWindows(Context& context);

}  // namespace game::showBonusWindow
