/*
 * Runs the session's play clock while a machine is open and lays a break panel over the scene when
 * one is due. attach() creates the reminder in the content group, hooks its keys and starts it;
 * from then on a timer calls check(), which opens the panel once the session reports it due and
 * the machine rests. The buttons and the choosing keys end in keepPlaying() or takeBreak(), and
 * both close the overlay. The overlay handle is what counts as being open: check(), open(), both
 * choices and key() test it through isOpen(). stop() ends the clock and takes the panel down.
 */
#include "game/slot/reminder/play_reminder.h"

#include <cmath>
#include <memory>

#include "engine/display/factory.h"
#include "engine/display/text.h"
#include "engine/input/input.h"
#include "game/core/audio/sounds.h"
#include "game/core/context/context.h"
#include "game/core/session/play_session.h"
#include "game/core/ui/push_button.h"
#include "game/core/ui/strings.h"
#include "game/core/ui/stroke_text.h"
#include "game/slot/controls/controls.h"
#include "game/slot/slot_scene.h"

namespace game::slot::reminder {
namespace {

constexpr float kPanelW = 320, kPanelH = 200;
constexpr float kTop = 160 - kPanelH / 2;
constexpr float kButtonW = 124, kButtonH = 34, kButtonGap = 18;
constexpr int kKeyPriority = 120;  // above the history panel, the info screen and the controls

const qe::Color kTitle{255, 236, 170, 255};
const qe::Color kWhite{255, 255, 255, 255};
const qe::Color kSoft{196, 214, 255, 255};
const qe::Color kOutline{10, 20, 60, 255};

std::string plural(long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A line wider than the panel less 40 points is squeezed in width only: 350 points get xScale 280
// / 350 = 0.8 and keep their height.
qe::Text* centred(qe::Group& parent, const std::string& s, float y, float size, qe::Color fill, bool bold) {
    qe::Text* t = qe::newText(parent, s, 240, y, creator::fontPath(bold ? "CenturyGothic-Bold" : ""), size, fill);
    if (t->width() > kPanelW - 40) t->xScale = (kPanelW - 40) / t->width();
    return t;
}

}  // namespace

// Whole minutes, rounded down, with negative input taken as 0: 59,999 ms is still "less than a
// minute", 3,900,000 ms is 65 minutes and so "1 hour 5 minutes", and 7,200,000 ms drops the zero
// rest and gives "2 hours".
std::string playedText(double playedMs) {
    const long minutes = static_cast<long>(std::floor(std::max(0.0, playedMs) / 60000));
    if (minutes < 1) return "less than a minute";
    const long hours = minutes / 60, rest = minutes % 60;
    if (hours == 0) return plural(rest, "minute", "minutes");
    if (rest == 0) return plural(hours, "hour", "hours");
    return plural(hours, "hour", "hours") + " " + plural(rest, "minute", "minutes");
}

// The sign goes into the last word and the number is printed without it: -299.6 rounds to -300 and
// reads "300 coins down", while 0.4 rounds to 0 and reads as even.
std::string netText(double net) {
    const double whole = std::round(net);
    if (std::abs(whole) < 0.5) return "You are even";
    const std::string amount = creator::indentString(creator::amountText(std::abs(whole)), ",");
    return "You are " + amount + (whole > 0 ? " coins up" : " coins down");
}

PlayReminder::PlayReminder(const MachineState& machine, Controls controls)
    : scene_(machine), controls_(std::move(controls)) {}

PlayReminder::~PlayReminder() {
    // The scene and the input may be gone already (see stop()); only the overlay is ours here.
    if (qe::DisplayObject* o = overlay_.get()) o->removeSelf();
}

// The centres lie half a button plus half a gap from the middle, (124 + 18) / 2 = 71 points, so at
// x 169 and 311.
float PlayReminder::buttonX(int button) { return 240 + (button == 0 ? -1.f : 1.f) * (kButtonW + kButtonGap) / 2; }
float PlayReminder::buttonY() { return kTop + kPanelH - 38; }

void PlayReminder::start() {
    // A second start would leave the first timer running with its handle overwritten, out of reach
    // of stop().
    if (started_) return;
    started_ = true;
    Context& ctx = scene_.context();
    session::playSession(ctx).startPlaying(ctx.services.clock.nowMs());
    checkTimer_ = ctx.timers.performWithDelay(
        kCheckEveryMs,
        [self = handle()](const qe::TimerEvent&) {
            if (auto* r = static_cast<PlayReminder*>(self.get())) r->check();
        },
        0);
}

void PlayReminder::stop() {
    if (!started_) return;
    started_ = false;
    Context& ctx = scene_.context();
    ctx.timers.cancel(checkTimer_);
    checkTimer_ = {};
    session::playSession(ctx).stopPlaying(ctx.services.clock.nowMs());
    closeOverlay();
}

// The optional choiceUnderWay hook counts as no choice when it is unset. The view is required
// because open() builds the panel in it.
bool PlayReminder::atRest() const {
    if (scene_.spin().spinInProgress || scene_.spin().isSettling || !scene_.gVariables().mode.isRegular() ||
        scene_.showing())
        return false;
    if (controls_.choiceUnderWay && controls_.choiceUnderWay()) return false;  // it is finished first
    return scene_.view() != nullptr;
}

void PlayReminder::check() {
    if (!started_ || isOpen()) return;
    Context& ctx = scene_.context();
    // Being due changes nothing by itself. If the machine is busy, the next tick asks again, and
    // the session is told of a reminder only in open().
    if (!session::playSession(ctx).reminderDue(ctx.services.clock.nowMs(), ctx.preferences.reminderMinutes)) return;
    if (!atRest()) return;  // it waits for the machine to come to rest
    open();
}

void PlayReminder::open() {
    if (isOpen() || !scene_.view()) return;
    Context& ctx = scene_.context();
    session::PlaySession& s = session::playSession(ctx);
    const double now = ctx.services.clock.nowMs();
    s.reminded(now);
    ctx.bus.dispatchEvent("cancelAutoPlay");
    const float px = ctx.globals.px;
    // The overlay hangs in the scene's view and not in this group, so removing the reminder would
    // not take it along; closeOverlay() and the destructor remove it through the handle.
    qe::Group* root = qe::newGroup(*scene_.view());
    overlay_ = root->handle();
    // Everything below is dimmed and out of reach; a touch beside the panel does nothing, so
    // the choice is made on purpose.
    qe::Rect* dimmer = qe::newRect(*root, -px, 0, 480 + 2 * px, 320, qe::Color{6, 10, 30, 170});
    dimmer->isHitTestable = true;
    dimmer->addTouchListener([](const qe::TouchEvent&) { return true; });
    qe::Image* panel = qe::newImage(*root, "reminder_panel.png", kPanelW, kPanelH);
    panel->x = 240;
    panel->y = 160;
    qe::Image* glass = qe::newImage(*root, "reminder_hourglass.png", 40, 48);
    glass->x = 240 - kPanelW / 2 + 40;
    glass->y = kTop + 34;
    creator::newStrokeText(*root, "TIME FOR A BREATHER?", 252, kTop + 30, creator::fontPath("CenturyGothic-Bold"), 16,
                           kTitle, kOutline);
    centred(*root, "You have played for " + playedText(s.playedMs(now)) + " in this session.", kTop + 70, 12, kWhite,
            false);
    // The same rounding as in netText() picks the ending, so "You are even" is always followed by
    // " on the machines." and never by "so far".
    const double net = s.netCoins();
    centred(*root, netText(net) + (std::abs(std::round(net)) < 0.5 ? " on the machines." : " on the machines so far."),
            kTop + 92, 12, kSoft, true);
    centred(*root, "Playing on is fine; a short pause is, too.", kTop + 114, 10, kSoft, false);

    // Added before the buttons, so it lies behind them and shows as a rim of 4 points on each
    // side. Its x comes from setFocus(0) below, which needs focusRing_ to be set by then.
    qe::Image* ring = qe::newImage(*root, "reminder_focus.png", kButtonW + 8, kButtonH + 8);
    ring->y = buttonY();
    focusRing_ = ring->handle();
    const char* pictures[2] = {"reminder_keep", "reminder_break"};
    for (int b = 0; b < 2; ++b) {
        creator::PushButton* button =
            creator::newPushButton(ctx.services.input, *root, b == 0 ? "keepPlaying" : "takeBreak", pictures[b],
                                   buttonX(b), buttonY(), kButtonW, kButtonH);
        button->onEvent = [this, b](creator::PushButton&, creator::ButtonPhase phase) {
            if (phase != creator::ButtonPhase::Release) return;
            if (b == 0) keepPlaying();
            else takeBreak();
        };
    }
    setFocus(0);
}

void PlayReminder::setFocus(int button) {
    // Wraps into 0 or 1 for negative numbers too: 2 becomes 0, and -1 becomes 1, where a plain %
    // would leave -1.
    focus_ = ((button % 2) + 2) % 2;
    if (qe::DisplayObject* ring = focusRing_.get()) ring->x = buttonX(focus_);
}

void PlayReminder::closeOverlay() {
    if (qe::DisplayObject* o = overlay_.get()) o->removeSelf();
    overlay_ = {};
    focusRing_ = {};
}

void PlayReminder::keepPlaying() {
    if (!isOpen()) return;
    scene_.context().sounds.playSound("button");
    closeOverlay();
}

// The overlay is closed before the way back runs, so the panel is gone by the time the scene
// starts to leave.
void PlayReminder::takeBreak() {
    if (!isOpen()) return;
    closeOverlay();
    // The way the map button goes back to the lobby (it plays the button sound).
    if (controls_.backToLobby) controls_.backToLobby();
}

void PlayReminder::listenToKeys() {
    qe::Input& input = scene_.context().services.input;
    // The listener needs its own id to remove itself, but the id is known only once addKeyListener
    // has returned; the shared int carries it into the lambda. The handle lets the listener notice
    // that the reminder is gone and unhook at the next key.
    auto id = std::make_shared<int>(0);
    *id = input.addKeyListener(
        [self = handle(), &input, id](const qe::KeyEvent& e) {
            auto* r = static_cast<PlayReminder*>(self.get());
            if (!r) {
                input.removeKeyListener(*id);  // safe during a dispatch
                return false;
            }
            return r->key(e.name, e.phase == qe::KeyPhase::Down);
        },
        kKeyPriority);
}

bool PlayReminder::key(const std::string& name, bool down) {
    if (!isOpen()) return false;
    // Releases are swallowed as well but do nothing, so one key stroke makes one choice.
    if (!down) return true;
    // With two buttons a step either way lands on the other one, so left and right can share the
    // +1.
    if (name == "left" || name == "right" || name == "tab") setFocus(focus_ + 1);
    else if (name == "escape") keepPlaying();
    else if (name == "enter" || name == "space") {
        if (focus_ == 0) keepPlaying();
        else takeBreak();
    }
    return true;  // nothing below takes a key while the reminder is open
}

// The controls are looked up at each call and not captured, since the scene may have none at that
// moment; then no choice counts as under way and the way back does nothing.
PlayReminder& attach(SlotScene& scene) {
    PlayReminder::Controls controls;
    SlotScene* s = &scene;
    controls.choiceUnderWay = [s] {
        const controls::Controls* c = s->controls();
        if (!c) return false;
        return (c->rubiesFlying && c->rubiesFlying()) || c->gambleOpen() || c->noCoinsGroup.get() != nullptr;
    };
    controls.backToLobby = [s] {
        if (controls::Controls* c = s->controls()) c->mapPressed();
    };
    auto* reminder = scene.layers().contentGroup->emplace<PlayReminder>(scene, std::move(controls));
    reminder->listenToKeys();
    reminder->start();
    return *reminder;
}

}  // namespace game::slot::reminder
