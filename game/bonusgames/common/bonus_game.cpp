/*
 * Carries a bonus game from its opening to the report of its win. `open` builds the screen and
 * covers it, "bonus_began" lifts the cover and lets the keys through, and `finish` closes the keys
 * and sends the win. The bus event, the keys, the timers and the tween completions all fire later,
 * so they keep a handle and ask `alive` before they touch the game. The free functions at the end
 * read key names and fit, format and place labels.
 */
#include "game/bonusgames/common/bonus_game.h"

#include <cmath>
#include <memory>
#include <utility>

#include "engine/audio/audio.h"
#include "engine/display/factory.h"
#include "engine/input/input.h"
#include "game/core/audio/sounds.h"
#include "game/core/context/context.h"
#include "game/core/ui/display_ops.h"
#include "game/core/ui/strings.h"

namespace game::bonusgames {
namespace {

constexpr int kKeyPriority = 100;  // above the machine's keys, below the alerts

// Gives null once the group has been destroyed or removed, so a callback that holds only a handle
// can tell whether the game may still be used.
BonusGame* alive(const qe::Handle<qe::Group>& self) {
    auto* g = dynamic_cast<BonusGame*>(self.get());
    return g && !g->isRemoved() ? g : nullptr;
}

}  // namespace

BonusGame::BonusGame(Context& c, std::string t) : context(c), type(std::move(t)) {}

std::string BonusGame::asset(const std::string& name) const { return "bonus/" + type + "/" + name; }

// Kept apart from the constructor because it calls the virtual build(), which needs the derived
// game fully constructed. The ring and the cover are made after build() so that they lie above
// what it drew.
void BonusGame::open() {
    build();
    focusRing = emplace<qe::Rect>(10, 10, qe::Color{0, 0, 0, 0});
    focusRing->strokeColor = qe::Color{255, 230, 90, 255};
    focusRing->strokeWidth = 3;
    focusRing->isVisible = false;
    cover = blockTouches();

    qe::Handle<qe::Group> self = groupHandle();
    // started_ is set before began() runs and the subscription is dropped, so a second
    // "bonus_began" has no effect.
    began_ = context.bus.subscribe("bonus_began", [self](creator::Event&) {
        BonusGame* g = alive(self);
        if (!g || g->started_) return;
        g->started_ = true;
        g->began_.reset();
        g->began();
    });

    qe::Input* input = &context.services.input;
    // The listener's id is known only when addKeyListener returns, yet the callback needs it to
    // unregister itself after the game has gone; the shared int is filled in afterwards for that.
    auto id = std::make_shared<int>(0);
    *id = input->addKeyListener(
        [self, id, input](const qe::KeyEvent& e) {
            BonusGame* g = alive(self);
            if (!g) {
                input->removeKeyListener(*id);
                return false;
            }
            // Before the start and after the end the key is left unhandled, so listeners of lower
            // priority still get it.
            if (!g->started_ || g->finished_) return false;
            // Keys act when released, like the buttons; the game covers the screen, so every
            // key stops here while it plays.
            if (e.phase == qe::KeyPhase::Up) g->key(e.name);
            return true;
        },
        kKeyPriority);
    keyListener_ = *id;
}

void BonusGame::began() { creator::deleteObject(cover); }

void BonusGame::finish(double win) {
    if (finished_) return;
    // Set before the event goes out, so a subscriber that leads back into finish() cannot cause a
    // second report. The dispatch comes last, when the win is stored and the key listener is gone.
    finished_ = true;
    win_ = win;
    hideFocus();
    if (keyListener_) context.services.input.removeKeyListener(keyListener_);
    keyListener_ = 0;
    creator::Event e = creator::Event::object();
    e["win"] = win;
    context.bus.dispatchEvent(type + "_finished", std::move(e));
}

qe::Image* BonusGame::background(const std::string& file, float w, float h) {
    bg = qe::newImage(*this, file, w, h);
    bg->x = 240;
    bg->y = 160;
    bg->addTouchListener([](const qe::TouchEvent&) { return true; });
    bg->addTapListener([](const qe::TapEvent&) { return true; });
    return bg;
}

// The blocker is made on the screen and then adopted by this group, so it goes away together with
// the game. A null from makePreventTouch is passed on to the caller.
qe::Rect* BonusGame::blockTouches() {
    qe::Rect* r = creator::makePreventTouch(context.screen);
    if (r) adopt(r);
    return r;
}

timers::TimerHandle BonusGame::after(double ms, std::function<void()> fn, int iterations) {
    qe::Handle<qe::Group> self = groupHandle();
    // The callback takes the timers by pointer and not through `this`, because it must still be
    // able to cancel its timer when the game no longer exists.
    timers::Timers* all = &context.timers;
    // A repeating timer of a game that has gone cancels itself at its next firing.
    auto handle = std::make_shared<timers::TimerHandle>();
    *handle = all->performWithDelay(
        ms,
        [self, all, handle, fn = std::move(fn)](const qe::TimerEvent&) {
            if (alive(self)) fn();
            else all->cancel(*handle);
        },
        iterations);
    return *handle;
}

// When `done` is given it replaces an onComplete already set in `params`; without it the caller's
// own onComplete stays and runs unguarded.
transitions::TransitionRef BonusGame::tween(qe::DisplayObject* object, qe::TweenParams params,
                                            std::function<void()> done) {
    if (done) {
        qe::Handle<qe::Group> self = groupHandle();
        params.onComplete = [self, done = std::move(done)](qe::DisplayObject*) {
            if (alive(self)) done();
        };
    }
    return context.transitions.to(object, std::move(params));
}

std::shared_ptr<BonusGame::Pulse> BonusGame::pulse(qe::DisplayObject* object, float scale, double halfMs,
                                                   double firstDelayMs) {
    auto state = std::make_shared<Pulse>();
    if (!object) return state;
    // Only xScale is read and both axes are driven from it, so an object with unequal scales
    // becomes uniform.
    const float base = object->xScale;
    qe::Handle<qe::DisplayObject> target = object->handle();
    std::weak_ptr<Pulse> weak = state;
    // One leg, then the other, for as long as the holder lives and the pulse is not stopped.
    auto leg = std::make_shared<std::function<void(bool, double)>>();
    std::weak_ptr<std::function<void(bool, double)>> weakLeg = leg;
    *leg = [this, target, weak, weakLeg, base, scale, halfMs](bool out, double delay) {
        auto s = weak.lock();
        if (!s || !s->leg || !target.get()) return;
        qe::TweenParams p;
        p.xScale = p.yScale = out ? scale : base;
        p.durationMs = halfMs;
        p.delayMs = delay;
        p.easing = qe::easing::inOutQuad;
        s->current = tween(target.get(), std::move(p), [weakLeg, out] {
            if (auto n = weakLeg.lock()) (*n)(!out, 0);
        });
    };
    state->leg = leg;
    (*leg)(true, firstDelayMs);
    return state;
}

// Cancelling ends the leg under way and dropping `leg` keeps another from starting. The scale is
// not put back to its base here, so a caller that needs it must set it.
void BonusGame::stopPulse(const std::shared_ptr<Pulse>& p) {
    if (!p) return;
    context.transitions.cancel(p->current);
    p->leg.reset();
}

void BonusGame::addReleaseListener(qe::DisplayObject* object, std::function<void()> fn) {
    qe::Input* input = &context.services.input;
    qe::Handle<qe::DisplayObject> target = object->handle();
    object->isHitTestable = true;
    object->addTouchListener([input, target, fn = std::move(fn)](const qe::TouchEvent& e) {
        qe::DisplayObject* o = target.get();
        if (!o) return true;
        // The focus keeps the later phases of this touch coming here even when the finger slides
        // off, so the bounds test at the end can turn such a release down.
        if (e.phase == qe::TouchPhase::Began) input->setFocus(o, e.id);
        if (e.phase == qe::TouchPhase::Ended || e.phase == qe::TouchPhase::Cancelled) {
            // The focus is given back before `fn` runs, since the object may not exist afterwards.
            input->setFocus(nullptr, e.id);
            if (o->containsStagePoint(e.x, e.y)) fn();  // may remove the object
        }
        return true;
    });
}

void BonusGame::showFocus(float cx, float cy, float w, float h) {
    if (!focusRing) return;
    focusRing->x = cx;
    focusRing->y = cy;
    focusRing->width = w;
    focusRing->height = h;
    focusRing->isVisible = true;
    // The ring rises above what was added since it was made, then the cover above the ring, so a
    // blocker still in place stays topmost.
    toFront(focusRing);
    if (cover) toFront(cover);
}

void BonusGame::hideFocus() {
    if (focusRing) focusRing->isVisible = false;
}

bool BonusGame::playSound(const std::string& key) { return context.sounds.playSound(key).has_value(); }

void BonusGame::playUnlessPlaying(const std::string& key) {
    auto& all = context.sounds.sounds();
    auto it = all.find(key);
    if (it != all.end() && it->second.isPlaying) return;
    context.sounds.playSound(key);
}

// "keypad 7" loses its seven-character prefix and gives 7, while "0", "10" and "a" give 0, which
// callers can treat as no choice.
int numberKey(const std::string& name) {
    const std::string n = name.rfind("keypad ", 0) == 0 ? name.substr(7) : name;
    return n.size() == 1 && n[0] >= '1' && n[0] <= '9' ? n[0] - '0' : 0;
}

bool confirmKey(const std::string& name) {
    return name == "enter" || name == "return" || name == "keypad enter" || name == "space";
}

std::string boldFont() { return creator::fontPath(""); }

// Measures with a text object of its own that joins no group, stepping down one point at a time:
// from 20 it tries 20, 19, 18 until one fits. It gives up at size 1, so with a very small limit
// the text can still be too wide.
float fitBold(const std::string& text, float start, float limit, bool inclusive) {
    qe::TextOptions o;
    o.text = text;
    o.font = boldFont();
    o.size = start;
    qe::Text probe(o);
    float size = start;
    auto tooWide = [&] { return inclusive ? probe.width() > limit : probe.width() >= limit; };
    while (tooWide() && size > 1) {
        size -= 1;
        probe.setSize(size);
    }
    return size;
}

// The tolerance absorbs rounding errors of sums in floating point: 2.9999999 counts as whole and
// shows as 3, while 2.5 goes to amountText.
std::string amountLabel(double amount) {
    if (std::fabs(amount - std::round(amount)) < 1e-6) return creator::indentString(std::round(amount));
    return creator::amountText(amount);
}

creator::StrokeText* newLabel(qe::Group& parent, const std::string& text, float x, float y, float size,
                              const qe::Fill& fill, const qe::Fill& stroke) {
    creator::StrokeText* t = creator::newStrokeText(parent, text, 0, 0, boldFont(), size, fill, stroke);
    t->x = x;
    t->y = y;
    return t;
}

qe::Fill goldFill() { return qe::Gradient{{255, 244, 68, 255}, {251, 118, 0, 255}, qe::GradientDirection::Down}; }
qe::Fill grayFill() { return qe::Gradient{{235, 235, 235, 255}, {150, 150, 150, 255}, qe::GradientDirection::Down}; }

}  // namespace game::bonusgames
