#pragma once
// The play-time reminder of the slot scene: every so many minutes of play (the preference
// "reminderMinutes"; 0 never) a calm panel tells how long this session has been played and the
// coins won or lost on the machines, and offers "Keep playing" and "Take a break" (back to the
// lobby). It waits for the machine to be at rest (no spin, no feature, no show, no rubies in
// flight, no gamble or out-of-coins window open), ends autoplay when it shows, and takes every key and touch while it is open: left,
// right and tab choose a button, enter or space press it, escape keeps playing.
#include <functional>
#include <string>

#include "engine/core/handle.h"
#include "engine/display/group.h"
#include "game/core/anim/timers.h"

namespace game::slot {
class SlotScene;
class MachineState;
}

namespace game::slot::reminder {

inline constexpr double kCheckEveryMs = 1000;

// "1 hour 5 minutes", "30 minutes", "less than a minute".
[[nodiscard]] std::string playedText(double playedMs);
// "You are 1,250 coins up", "You are 300 coins down", "You are even".
[[nodiscard]] std::string netText(double netCoins);

class PlayReminder : public qe::Group {
public:
    // What the reminder needs of the controls: whether a choice is under way there (a ruby
    // flight, the gamble, the out-of-coins window), and the way back to the lobby.
    struct Controls {
        std::function<bool()> choiceUnderWay;
        std::function<void()> backToLobby;
    };
    PlayReminder(const MachineState& machine, Controls controls);
    ~PlayReminder() override;
    PlayReminder(const PlayReminder&) = delete;
    PlayReminder& operator=(const PlayReminder&) = delete;

    // Play time runs from start to stop (the machine is left), and the reminder is looked for
    // every kCheckEveryMs in between.
    void start();
    void stop();
    void check();

    void open();
    [[nodiscard]] bool isOpen() const { return overlay_.get() != nullptr; }
    // 0: "Keep playing", 1: "Take a break".
    [[nodiscard]] int focusedButton() const { return focus_; }
    void keepPlaying();
    void takeBreak();
    // Stage points of the two buttons' centres.
    [[nodiscard]] static float buttonX(int button);
    [[nodiscard]] static float buttonY();

    void listenToKeys();

private:
    bool key(const std::string& name, bool down);
    void setFocus(int button);
    void closeOverlay();
    [[nodiscard]] bool atRest() const;

    const MachineState& scene_;
    Controls controls_;
    timers::TimerHandle checkTimer_;
    qe::Handle<qe::DisplayObject> overlay_;
    qe::Handle<qe::DisplayObject> focusRing_;
    int focus_ = 0;
    bool started_ = false;
};

// Adds the reminder to the scene and starts its play time.
PlayReminder& attach(SlotScene& scene);

}  // namespace game::slot::reminder
