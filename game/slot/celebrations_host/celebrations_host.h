#pragma once
// The slot scene's celebrations host: starts the full-screen shows of a spin (`celebrate`), keeps
// their groups (`specWinGroups`) and whether one is showing (`hasSpecWinGroup`, and the kind of
// the last one, `activeSpecWinGroup`), runs what waits for their end (`afterCelebrations`) or
// for the feature-finished window (`afterBonusWindow`, `openBonusWindow`).
//
// Every wait for another module's event also watches that the thing waited for still exists,
// so the machine comes back even when a show is taken away without its event.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/group.h"
#include "game/celebrations/spec_win.h"
#include "game/core/anim/timers.h"

namespace game {
class Context;
}

namespace game::slot {

// What a celebration is asked to show beyond its kind.
struct Celebrate {
    double winSize = 0;  // "epicWin", "bigWin"
    double win = 0;  // "epicWin", "bigWin": the coins the spin won
    int hitsAmount = 0;  // "bonus", "scatter"
    std::string advance;  // "levelUp"
};

class CelebrationsHost {
public:
    // What the host needs of its scene.
    struct Needs {
        std::function<qe::Group*()> view;  // the scene's group: windows go on top of it
        std::function<std::string()> machine;  // the machine's name, for the log
        std::function<double()> autoSpinWinDelay;  // ms before autoplay spins again after a window
        std::function<specWin::SpinButtonRef()> spinButton;  // the controls' side of a window; empty: none
        std::function<void()> gameReady;  // a show went without its end: bets may change again
    };
    // Builds the show `kind` and returns its group, or nullptr for no show (`generateDollars`).
    using ShowMaker = std::function<qe::Group*(const std::string& kind, const Celebrate& what)>;

    CelebrationsHost(Context& context, Needs needs);
    ~CelebrationsHost();
    CelebrationsHost(const CelebrationsHost&) = delete;
    CelebrationsHost& operator=(const CelebrationsHost&) = delete;

    // Who builds the shows; empty: no show (tests of the reels alone).
    void setShowMaker(ShowMaker maker) { maker_ = std::move(maker); }
    [[nodiscard]] bool hasShowMaker() const { return static_cast<bool>(maker_); }

    // Starts a celebration, keeps its group in the celebration groups and marks it as showing.
    qe::Group* celebrate(const std::string& kind, const Celebrate& what = Celebrate());
    // Runs `fn` once no celebration is showing: now, or at the next "animationComplete". When
    // every celebration group is taken away without that event, it runs anyway.
    void afterCelebrations(std::function<void()> fn);
    // Runs `fn` at the next "bonusWindowShowed"; when no feature-finished window is open any
    // more without that event, it runs anyway.
    void afterBonusWindow(std::function<void()> fn);
    // Opens the feature-finished window ("Bonus" or "Scatter") over the view.
    void openBonusWindow(const std::string& kind, double win);

    [[nodiscard]] bool hasSpecWinGroup() const { return hasSpecWinGroup_; }
    [[nodiscard]] const std::string& activeSpecWinGroup() const { return activeSpecWinGroup_; }
    [[nodiscard]] const std::vector<qe::Handle<qe::Group>>& specWinGroups() const { return specWinGroups_; }

    // A spin starts: the kind of the last celebration is forgotten.
    void spinStarted() { activeSpecWinGroup_.clear(); }
    // Removes every celebration group of the spin.
    void removeShows();
    // The wins were cleared: a show counts as running only while one of its groups is kept.
    void showsCleared() { hasSpecWinGroup_ = hasSpecWinGroup_ && !specWinGroups_.empty(); }
    // Leaving the scene: nothing waited for runs any more.
    void stopWaiting();

    // A show marks itself as running when it starts and clears the mark when it ends; it names
    // its kind once built.
    void markShowing(bool showing) { hasSpecWinGroup_ = showing; }
    void setActiveKind(const std::string& kind) { activeSpecWinGroup_ = kind; }

private:
    struct Wait;
    // Runs `fn` once, on `event` or when `gone` says the thing waited for went without it.
    void waitFor(std::string event, std::function<bool()> gone, std::function<void()> fn);
    void watchWaits();

    Context& context_;
    Needs needs_;
    ShowMaker maker_;
    bool hasSpecWinGroup_ = false;
    std::string activeSpecWinGroup_;
    std::vector<qe::Handle<qe::Group>> specWinGroups_;
    std::vector<std::shared_ptr<Wait>> waits_;
    timers::TimerHandle waitWatch_;
};

}  // namespace game::slot
