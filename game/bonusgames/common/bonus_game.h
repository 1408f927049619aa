#pragma once
// What every bonus game shares: the game's group with its full-screen background, the touch
// blocker that covers it until "bonus_began", the keys while it plays, the visible focus of the
// keyboard, timers and tweens that end with the game, and the one report of its end,
// "<type>_finished" {win}.
//
// The group outlives the context in a closing program (the stage goes last), so nothing here
// reaches the context from a destructor: timers and tweens find the game through a handle and do
// nothing once it has gone.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/display/group.h"
#include "engine/display/image.h"
#include "engine/display/rect.h"
#include "engine/time/tween_system.h"
#include "game/core/anim/timers.h"
#include "game/core/anim/transitions.h"
#include "game/core/bus/event_bus.h"
#include "game/core/ui/stroke_text.h"

namespace game {
class Context;
}

namespace game::bonusgames {

class BonusGame : public qe::Group {
public:
    BonusGame(Context& context, std::string type);

    Context& context;
    const std::string type;

    struct Pulse {
        transitions::TransitionRef current;
        std::shared_ptr<std::function<void(bool, double)>> leg;  // the next leg; reset: stopped
    };

    // Builds the game (build()), covers it and starts listening for "bonus_began" and the keys.
    void open();

    [[nodiscard]] bool isStarted() const { return started_; }
    [[nodiscard]] bool isFinished() const { return finished_; }
    // The win reported with "<type>_finished", once it is.
    [[nodiscard]] std::optional<double> reportedWin() const { return win_; }

    qe::Image* bg = nullptr;
    qe::Rect* cover = nullptr;  // the blocker until "bonus_began"
    qe::Rect* focusRing = nullptr;  // the keyboard's focus, hidden while no choice is open

    // "bonus/<type>/<name>".
    [[nodiscard]] std::string asset(const std::string& name) const;

protected:
    virtual void build() = 0;
    // On "bonus_began": by default takes the cover away.
    virtual void began();
    // A key released while the game plays (after "bonus_began", before the end): true when used.
    virtual bool key(const std::string& name) = 0;

    // Reports the end with `win`, the first time only; the keys go back to what lies below.
    void finish(double win);

    // The full-screen background, centred, taking every touch so nothing below hears one.
    qe::Image* background(const std::string& file, float w, float h);
    // A blocker over the whole game, on top of it; remove it with creator::deleteObject.
    qe::Rect* blockTouches();

    // Runs `fn` after `ms` (repeated `iterations` times, 0: until cancelled) while the game is on
    // the screen.
    timers::TimerHandle after(double ms, std::function<void()> fn, int iterations = 1);
    // A tween of `object`; its completion runs only while the game is on the screen.
    transitions::TransitionRef tween(qe::DisplayObject* object, qe::TweenParams params,
                                     std::function<void()> done = {});
    // A tween back and forth between the object's scale now and `scale`, `halfMs` each way,
    // without end (in-out quadratic), for as long as the holder lives; stopPulse ends it.
    std::shared_ptr<Pulse> pulse(qe::DisplayObject* object, float scale, double halfMs, double firstDelayMs = 0);
    void stopPulse(const std::shared_ptr<Pulse>& pulse);

    // Calls `fn` when a touch that began on `object` ends (or is cancelled) on it; `object`
    // takes every touch that reaches it.
    void addReleaseListener(qe::DisplayObject* object, std::function<void()> fn);

    // Puts the focus ring round a box of w x h centred at (x, y) of the game's group.
    void showFocus(float cx, float cy, float w, float h);
    void hideFocus();

    bool playSound(const std::string& key);
    // Plays `key` unless a sound of that key is still playing.
    void playUnlessPlaying(const std::string& key);

private:
    creator::Subscription began_;
    int keyListener_ = 0;
    bool started_ = false;
    bool finished_ = false;
    std::optional<double> win_;
};

// Keys "1" to "9", also from the keypad; 0 for anything else.
[[nodiscard]] int numberKey(const std::string& name);
// Enter, keypad enter or space.
[[nodiscard]] bool confirmKey(const std::string& name);

// The bold face of the game's labels.
[[nodiscard]] std::string boldFont();
// The largest whole size from `start` down at which `text` in the bold face is narrower than
// `limit` points (`inclusive`: at most `limit` wide).
[[nodiscard]] float fitBold(const std::string& text, float start, float limit, bool inclusive = false);
// An amount as the games show it: whole amounts with thousands dots, others with two decimals.
[[nodiscard]] std::string amountLabel(double amount);

// An outlined bold label centred on its group's origin, which stands at (x, y), so it scales
// and turns about its centre.
creator::StrokeText* newLabel(qe::Group& parent, const std::string& text, float x, float y, float size,
                              const qe::Fill& fill, const qe::Fill& stroke);

// The gold and the silver of the labels, and their outlines.
[[nodiscard]] qe::Fill goldFill();
[[nodiscard]] qe::Fill grayFill();
inline constexpr qe::Color kGoldOutline{90, 40, 0, 255};
inline constexpr qe::Color kGrayOutline{60, 60, 60, 255};
inline constexpr qe::Color kDarkOutline{20, 20, 30, 255};

}  // namespace game::bonusgames
