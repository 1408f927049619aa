// The bonus intro: rain and title over the darkened machine, the opening (by a touch, Space or
// Enter, or at once during bonus play), and for a bonus game the hand-over to it and back.
#include <SDL.h>

#include <cmath>
#include <memory>

#include "codec/number.h"

#include "engine/core/log.h"
#include "engine/display/capture.h"
#include "engine/display/factory.h"
#include "engine/input/input.h"
#include "engine/time/easing.h"
#include "game/bonusgames/bonus_games.h"
#include "game/celebrations/bonus_window.h"
#include "game/celebrations/feature_shows.h"
#include "game/core/context/context.h"
#include "game/core/ui/stroke_text.h"

namespace game::specWin {
namespace {

using slot_rules::Mode;

// Both ends are inclusive. The distribution requires lo <= hi, so a reversed range collapses to
// lo.
int randomInt(std::mt19937_64& rng, long lo, long hi) {
    if (hi < lo) hi = lo;
    return static_cast<int>(std::uniform_int_distribution<long>(lo, hi)(rng));
}

// These two types have no game window: openGame is not scheduled for them, and open ends the
// celebration before it announces the bonus.
bool isWildFeature(const std::string& type) { return type == "sticking wilds" || type == "moving wilds"; }

// State shared by the whole sequence. The callbacks capture the shared pointer, which keeps it
// alive between timers, transitions and events. Display objects are held through handles because
// they can be removed in the meantime, so a handle may come back empty.
struct Intro {
    CelebrationPtr c;
    qe::Handle<qe::Group> intro, rain;
    qe::Handle<qe::DisplayObject> title, tap;
    timers::TimerHandle rainTimer, watch;
    transitions::TransitionRef titlePulse;
    // For the three listener ids, 0 means that nothing is registered.
    int keyListener = 0;
    int finishedListener = 0;
    int windowListener = 0;
    // One-way flags: opened lets the intro be left only once, finished lets the bonus end only
    // once.
    bool opened = false, finished = false;
    // Set by openGame while the intro is still up and acted on in open, so a bonus without a game
    // still goes through the normal start and end.
    bool gameMissing = false;
    qe::Handle<qe::DisplayObject> game;                  // the bonus game's window
    qe::Handle<qe::DisplayObject> left, right, shadowL, shadowR;  // the doors of "lasvegas"
    double gameWin = 0;
};
using IntroPtr = std::shared_ptr<Intro>;

Context& ctxOf(const IntroPtr& in) { return *in->c->context; }
const std::string& typeOf(const IntroPtr& in) { return in->c->request.bonusType; }
bool startedInBonus(const IntroPtr& in) { return in->c->startMode == Mode::Bonus; }

// Can be called repeatedly, since each id is cleared after its removal. Listeners hold the shared
// state, so leaving one registered would keep that state alive and let a late event act on a
// finished bonus.
void stopListening(const IntroPtr& in) {
    Context& ctx = ctxOf(in);
    if (in->keyListener) ctx.services.input.removeKeyListener(in->keyListener);
    in->keyListener = 0;
    if (in->finishedListener) ctx.bus.removeRuntimeListener(bonusgames::finishedEvent(typeOf(in)), in->finishedListener);
    in->finishedListener = 0;
    if (in->windowListener) ctx.bus.removeRuntimeListener("bonusWindowShowed", in->windowListener);
    in->windowListener = 0;
    ctx.timers.cancel(in->watch);
    ctx.timers.cancel(in->rainTimer);
}

void playMusic(const IntroPtr& in) {
    // A bonus that starts during bonus play leaves the music as it is.
    if (startedInBonus(in)) return;
    if (const auto& play = in->c->request.localGroup.playFeatureMusic) play("music_bonus1");
}

void began(const IntroPtr& in) { ctxOf(in).bus.dispatchEvent("bonus_began"); }

void drop(const IntroPtr& in) {
    // The rain layer is a child of the intro, so a late tick after the intro's removal finds
    // nothing and stops here.
    qe::Group* layer = in->rain.get();
    if (!layer) return;
    Context& ctx = ctxOf(in);
    auto& rng = ctx.cosmeticRandom();
    const float px = ctx.globals.px;
    const float s = static_cast<float>(randomInt(rng, 3, 14)) / 10.f;
    qe::Image* d = qe::newImage(*layer, "bonus_animation/rain.png", 45 * s, 80 * s);
    d->alpha = static_cast<float>(randomInt(rng, 2, 10)) / 10.f;
    // Drops drift left by half their fall, so the start range reaches to about twice the stage
    // width to cover the right side too. A drop from y = -100 falls 520 and drifts 260; one from
    // -420 falls 840 and drifts 420.
    d->x = static_cast<float>(randomInt(rng, std::lround(-px), std::lround(2 * (480 + 2 * px))));
    d->y = static_cast<float>(randomInt(rng, -420, -100));
    const float fall = 420 - d->y;
    qe::TweenParams p;
    p.y = d->y + fall;
    p.x = d->x - fall / 2;
    p.durationMs = 2800;
    p.easing = qe::easing::inOutQuad;
    // Each drop removes itself on landing; otherwise the repeating timer would pile up images.
    p.onComplete = [](qe::DisplayObject* o) {
        if (o) o->removeSelf();
    };
    ctx.transitions.to(d, std::move(p));
}

// Swings between scale 1 and 1.05 by starting the opposite move whenever one completes. The latest
// transition is kept in titlePulse so that open can cancel it.
void pulseTitle(const IntroPtr& in, bool up) {
    if (in->opened) return;
    qe::TweenParams p;
    p.xScale = p.yScale = up ? 1.05f : 1.f;
    p.durationMs = 1000;
    p.easing = qe::easing::inOutQuad;
    p.onComplete = [in, up](qe::DisplayObject*) { pulseTitle(in, !up); };
    in->titlePulse = ctxOf(in).transitions.to(in->title.get(), std::move(p));
}

// A picture of one part of a captured frame, in stage points.
qe::Image* halfPicture(qe::Group& parent, SDL_Surface* frame, const qe::RectF& frameBox, float left, float width,
                       int scale) {
    // Turns stage points into pixels of the captured frame, whose left edge is at frameBox.x. With
    // a scale of 2, a box starting at -44 and a left of 240, the part starts at pixel 568.
    const int px0 = static_cast<int>(std::lround((left - frameBox.x) * scale));
    const int pw = static_cast<int>(std::lround(width * scale));
    const int ph = static_cast<int>(std::lround(frameBox.h * scale));
    qe::SurfacePtr part = qe::makeSurface(std::max(1, pw), std::max(1, ph));
    if (!part) return nullptr;
    SDL_Rect from{px0, 0, pw, ph};
    // Blending is switched off so that the pixels, alpha included, are copied as they are and not
    // mixed with the empty target.
    SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(frame, &from, part.get(), nullptr);
    qe::Image* img = parent.emplace<qe::Image>(qe::SharedSurface(std::move(part)), scale, width, frameBox.h);
    // Anchored at the top left, so the stage position can be set from the box's own corner.
    img->anchorX = img->anchorY = 0;
    img->x = left;
    img->y = frameBox.y;
    return img;
}

// Calls done also when the object is gone or no transition could be made. The door functions count
// four arrivals, and one silent failure would leave them waiting forever.
void slide(const IntroPtr& in, const qe::Handle<qe::DisplayObject>& o, float dx, std::function<void()> done) {
    qe::DisplayObject* obj = o.get();
    if (!obj) {
        if (done) done();
        return;
    }
    qe::TweenParams p;
    p.x = obj->x + dx;
    p.delayMs = 150;
    p.durationMs = 1600;
    p.easing = qe::easing::inExpo;
    if (done) p.onComplete = [done](qe::DisplayObject*) { done(); };
    if (!ctxOf(in).transitions.to(obj, std::move(p)) && done) done();
}

// "lasvegas": the machine's last frame splits like two doors and slides apart over the game.
void openDoors(const IntroPtr& in) {
    Context& ctx = ctxOf(in);
    qe::Group* front = in->c->front.get();
    qe::Group* view = in->c->request.localGroup.view;
    const float px = ctx.globals.px;
    const int scale = std::max(1, ctx.services.contentScale);
    qe::RectF box;
    qe::SurfacePtr frame;
    // The capture also needs the bounds, because halfPicture uses box to find where each half lies
    // in the frame.
    if (front && view && view->contentBounds(box)) frame = qe::captureObject(*view, scale);
    auto reveal = [in] {
        if (qe::DisplayObject* g = in->game.get()) g->isVisible = true;
    };
    // Without a frame the game is shown at once, and music and start event follow directly, as
    // they would after the doors. The door handles stay empty, which closeDoorsThenEnd copes with.
    if (!frame || !front) {
        qe::log::warn("bonus intro: the machine's frame could not be captured; the ball game opens without doors");
        reveal();
        playMusic(in);
        began(in);
        return;
    }
    // Each half runs from the centre at 240 to the stage edge, which lies px beyond the 480
    // points. With px = 44 a half is 284 wide, and sliding by the same distance takes it just out
    // of view.
    const float leftW = 240 + px;
    qe::Image* shadowL = qe::newImage(*front, "bonus/lasvegas/shadow.png", 10, 320);
    shadowL->x = 240 - 5;
    shadowL->y = 160;
    qe::Image* shadowR = qe::newImage(*front, "bonus/lasvegas/shadow.png", 10, 320);
    shadowR->x = 240 + 5;
    shadowR->y = 160;
    shadowR->xScale = -1;
    qe::Image* left = halfPicture(*front, frame.get(), box, -px, leftW, scale);
    qe::Image* right = halfPicture(*front, frame.get(), box, 240, leftW, scale);
    // A half that could not be made leaves its handle empty; slide then counts it as arrived.
    if (left) in->left = left->handle();
    if (right) in->right = right->handle();
    in->shadowL = shadowL->handle();
    in->shadowR = shadowR->handle();
    const float apart = 240 + px;
    auto arrived = std::make_shared<int>(0);
    auto one = [in, arrived] {
        // Music and start event wait for both halves and both shadows, so they come once, after
        // the last one.
        if (++*arrived == 4) {
            playMusic(in);
            began(in);
        }
    };
    slide(in, in->left, -apart, one);
    slide(in, in->shadowL, -apart, one);
    slide(in, in->shadowR, apart, one);
    slide(in, in->right, apart, one);
    // The sound falls together with the start of the slides, which have the same 150 ms delay. The
    // game appears 300 ms later, while the doors are still in the slow first part of their move.
    ctx.timers.performWithDelay(150, [in, reveal](const qe::TimerEvent&) {
        ctxOf(in).sounds.playSound("steam");
        ctxOf(in).timers.performWithDelay(300, [reveal](const qe::TimerEvent&) { reveal(); });
    });
}

// Moves the doors back by the distance they were slid apart, then deletes them and calls end. If
// no doors were ever made, the four slides report at once and end runs immediately.
void closeDoorsThenEnd(const IntroPtr& in, std::function<void()> end) {
    const float apart = 240 + ctxOf(in).globals.px;
    auto arrived = std::make_shared<int>(0);
    auto one = [in, arrived, end] {
        if (++*arrived < 4) return;
        for (auto* h : {&in->left, &in->right, &in->shadowL, &in->shadowR}) creator::deleteObject(*h);
        end();
    };
    slide(in, in->left, apart, one);
    slide(in, in->shadowL, apart, one);
    slide(in, in->shadowR, -apart, one);
    slide(in, in->right, -apart, one);
}

// The game is over: its win joins the feature's, the feature-finished window shows, and when it
// has gone the machine returns to regular play.
void gameFinished(const IntroPtr& in, double win) {
    // The game's event, the watch timer and a missing game all lead here, and the win must be
    // added only once.
    if (in->finished) return;
    in->finished = true;
    stopListening(in);
    in->gameWin = win;
    ctxOf(in).timers.performWithDelay(1000, [in](const qe::TimerEvent&) {
        Context& ctx = ctxOf(in);
        const CelebrationRequest& r = in->c->request;
        // The win is added before the window is requested, so the total that "lasvegas" reads at
        // the end already contains it.
        if (r.gVariables.addWinAmount) r.gVariables.addWinAmount(in->gameWin);
        // Registered before the window is requested, so its event cannot be missed. The listener
        // removes itself on the first call, because stopListening has already run by then.
        in->windowListener = ctx.bus.addRuntimeListener("bonusWindowShowed", [in](creator::Event&) {
            Context& cx = ctxOf(in);
            if (in->windowListener) cx.bus.removeRuntimeListener("bonusWindowShowed", in->windowListener);
            in->windowListener = 0;
            const bool vegas = typeOf(in) == "lasvegas";
            auto end = [in, vegas] {
                const CelebrationRequest& req = in->c->request;
                // For "lasvegas" the reported win is the running total if the machine supplies
                // one; otherwise it is this game's win alone.
                const double shown = vegas && req.gVariables.winAmount ? req.gVariables.winAmount() : in->gameWin;
                Context* c = in->c->context;
                // The celebration is closed before the mode change is announced, so listeners to
                // setMode run after the show has ended.
                endCelebration(in->c);
                const nlohmann::json amount = codec::jsonNumber(shown);
                c->bus.dispatchEvent("setMode", {{"type", "regular"}, {"was", "bonus"}, {"win", amount}});
            };
            if (vegas) return closeDoorsThenEnd(in, end);
            qe::TweenParams fade;
            fade.alpha = 0;
            fade.durationMs = 1000;
            fade.easing = qe::easing::inOutQuad;
            fade.onComplete = [end](qe::DisplayObject*) { end(); };
            // If the game's window is already gone and no fade can start, the end must be called
            // here or the machine would stay in bonus mode.
            if (!cx.transitions.to(in->game.get(), std::move(fade))) end();
        });
        showBonusWindow::Request w;
        w.kind = "Bonus";
        w.view = r.localGroup.view;
        w.spinButton = r.spinButton;
        w.autoSpinWinDelay = r.autoSpinWinDelay;
        w.win = in->gameWin;
        showBonusWindow::show(ctx, std::move(w));
    });
}

// Builds the game behind the intro, before the player starts it. Failures are only recorded here;
// open ends the bonus later.
void openGame(const IntroPtr& in) {
    Context& ctx = ctxOf(in);
    const std::string& type = typeOf(in);
    const bonusgames::Show* show = bonusgames::registry(ctx).find(type);
    qe::Group* front = in->c->front.get();
    if (!show || !front) {
        in->gameMissing = true;
        qe::log::info("bonus intro: no bonus game \"" + type + "\" is built yet; the bonus ends with a win of 0");
        return;
    }
    const CelebrationRequest& r = in->c->request;
    qe::Group* window = (*show)(ctx, *front, r.gModes, r.betLevel, r.hitsAmount);
    if (!window) {
        in->gameMissing = true;
        qe::log::warn("bonus intro: the bonus game \"" + type + "\" did not open; the bonus ends with a win of 0");
        return;
    }
    // Behind the intro, just above the show's touch blocker.
    front->adopt(window, std::min(1, front->numChildren() - 1));
    in->game = window->handle();
    if (type == "lasvegas") {
        // Hidden, not faded in, because openDoors reveals it while the machine's picture parts.
        window->isVisible = false;
    } else {
        window->alpha = 0;
        qe::TweenParams in2;
        in2.alpha = 1;
        in2.durationMs = 2400;
        ctx.transitions.to(window, std::move(in2));
    }
    in->finishedListener = ctx.bus.addRuntimeListener(bonusgames::finishedEvent(type), [in](creator::Event& e) {
        double win = 0;
        if (e.contains("win") && e["win"].is_number()) win = e["win"].get<double>();
        // Written as a negation so that NaN is caught along with negative wins. A missing or
        // non-numeric win has already been left at 0.
        if (!(win >= 0)) win = 0;
        gameFinished(in, win);
    });
    // A game whose window is taken away can never report its end: the bonus ends with 0.
    in->watch = ctx.timers.performWithDelay(
        1000,
        [in](const qe::TimerEvent&) {
            // Repeats every second until stopListening cancels it.
            if (!in->finished && !in->game.valid()) {
                qe::log::warn("bonus intro: the bonus game \"" + typeOf(in) + "\" went away without an end; the bonus ends with a win of 0");
                gameFinished(in, 0);
            }
        },
        0);
}

void open(const IntroPtr& in) {
    if (in->opened) return;
    // Set first, so a second touch or key, the pulse and a later waitForStart all find the intro
    // already opened.
    in->opened = true;
    Context& ctx = ctxOf(in);
    if (in->keyListener) ctx.services.input.removeKeyListener(in->keyListener);
    in->keyListener = 0;
    creator::deleteObject(in->tap);
    ctx.sounds.playSound("swosh");
    ctx.timers.cancel(in->rainTimer);
    // The pulse drives the same scales as the zoom below, so the two must not run together.
    ctx.transitions.cancel(in->titlePulse);
    qe::TweenParams out;
    out.xScale = out.yScale = 4;
    out.alpha = 0;
    out.delayMs = 10;
    out.durationMs = 300;
    out.easing = qe::easing::inQuad;
    out.onComplete = [](qe::DisplayObject* o) {
        if (o) o->removeSelf();
    };
    ctx.transitions.to(in->title.get(), std::move(out));
    qe::TweenParams fade;
    fade.alpha = 0;
    fade.durationMs = 200;
    ctx.transitions.to(in->intro.get(), std::move(fade));
    // Faded in only from full transparency; a bonus background that is already showing is left
    // alone.
    if (qe::DisplayObject* bonusBg = in->c->request.localGroup.backgroundBonus.get(); bonusBg && bonusBg->alpha == 0) {
        qe::TweenParams show;
        show.alpha = 1;
        show.delayMs = 500;
        show.durationMs = 800;
        ctx.transitions.to(bonusBg, std::move(show));
    }
    // The wait outlasts both the title's zoom, done after 310 ms, and the intro's 200 ms fade, so
    // the intro is deleted unseen.
    ctx.timers.performWithDelay(800, [in](const qe::TimerEvent&) {
        const std::string& type = typeOf(in);
        if (isWildFeature(type)) {
            stopListening(in);
            // For the wild features the show is over before the bonus is announced, as no game
            // window has to report an end.
            endCelebration(in->c);
            playMusic(in);
            began(in);
            return;
        }
        creator::deleteObject(in->intro);
        if (type == "lasvegas" && !in->gameMissing) return openDoors(in);
        playMusic(in);
        began(in);
        // The start is announced first even without a game, so listeners get a beginning before
        // the end with a win of 0.
        if (in->gameMissing) gameFinished(in, 0);
    });
}

void waitForStart(const IntroPtr& in) {
    if (in->opened) return;
    if (startedInBonus(in)) return open(in);
    Context& ctx = ctxOf(in);
    qe::Group* front = in->c->front.get();
    qe::Group* intro = in->intro.get();
    // With nothing left to touch, the sequence opens by itself instead of waiting.
    if (!front || !intro) return open(in);
    qe::TextOptions o;
    o.text = "Tap to start";
    o.font = creator::fontPath("");
    o.size = 19;
    qe::Text* tap = front->emplace<qe::Text>(std::move(o));
    tap->xScale = 0.9f;
    tap->anchorY = 0;
    tap->x = 240;
    tap->y = 224;
    in->tap = tap->handle();
    intro->addTouchListener([in](const qe::TouchEvent& e) {
        // A cancelled touch counts as a tap too, so an interrupted one still starts the bonus.
        if (e.phase == qe::TouchPhase::Ended || e.phase == qe::TouchPhase::Cancelled) open(in);
        return true;
    });
    // Space and Enter start it too, ahead of the machine's own keys.
    in->keyListener = ctx.services.input.addKeyListener(
        [in](const qe::KeyEvent& e) {
            // Other keys are passed on. Both the press and the release of Space or Enter are
            // claimed, but only the release opens.
            if (in->opened || (e.name != "space" && e.name != "enter")) return false;
            if (e.phase == qe::KeyPhase::Up) open(in);
            return true;
        },
        100);
}

}  // namespace

// Builds the intro and sets two timed chains going: one fades in the dark picture and starts the
// rain, the other lands the title, creates the game and then waits for the start.
void showBonusIntro(const CelebrationPtr& c) {
    auto in = std::make_shared<Intro>();
    in->c = c;
    Context& ctx = *c->context;
    qe::Group* front = c->front.get();
    if (!front) return endCelebration(c);
    qe::Group* intro = qe::newGroup(*front);
    intro->alpha = 0;
    qe::Image* dark = qe::newImage(*intro, "bonus_animation/bg.png", 568, 320);
    dark->x = 240;
    dark->y = 160;
    in->rain = qe::newGroup(*intro)->groupHandle();
    in->intro = intro->groupHandle();
    // The title sits beside the intro group, not inside it, so it has its own fade and zoom and
    // outlives the group's fade.
    qe::Image* title = qe::newImage(*front, "bonus_animation/image.png", 271, 119);
    title->x = 240;
    title->y = 160;
    title->xScale = title->yScale = 3;
    title->alpha = 0;
    in->title = title->handle();

    ctx.timers.performWithDelay(kIntroFadeAtMs, [in](const qe::TimerEvent&) {
        Context& cx = ctxOf(in);
        cx.sounds.playSound("hitfx");
        qe::TweenParams p;
        p.alpha = 1;
        p.durationMs = 1200;
        p.onComplete = [in](qe::DisplayObject*) {
            // If the intro was opened during the fade, open has already cancelled the rain timer,
            // and a new one started here would keep running.
            if (in->opened) return;
            in->rainTimer = ctxOf(in).timers.performWithDelay(kRainEveryMs, [in](const qe::TimerEvent&) { drop(in); }, 0);
        };
        cx.transitions.to(in->intro.get(), std::move(p));
        cx.timers.performWithDelay(3000, [in](const qe::TimerEvent&) {
            auto& rng = ctxOf(in).cosmeticRandom();
            ctxOf(in).sounds.playSound(std::uniform_int_distribution<int>(0, 1)(rng) ? "specwin2" : "specwin1");
        });
    });
    ctx.timers.performWithDelay(kIntroTitleAtMs, [in](const qe::TimerEvent&) {
        qe::TweenParams p;
        p.xScale = p.yScale = 1;
        p.alpha = 1;
        p.durationMs = 1000;
        p.easing = qe::easing::outElastic;
        p.onComplete = [in](qe::DisplayObject*) {
            if (in->opened) return;
            pulseTitle(in, true);
            Context& cx = ctxOf(in);
            if (!isWildFeature(typeOf(in)))
                cx.timers.performWithDelay(100, [in](const qe::TimerEvent&) { openGame(in); });
            cx.timers.performWithDelay(kIntroTapAfterTitleMs, [in](const qe::TimerEvent&) { waitForStart(in); });
        };
        // If the title is gone and cannot be animated, its completion never comes, so the wait for
        // the start begins here.
        if (!ctxOf(in).transitions.to(in->title.get(), std::move(p))) waitForStart(in);
    });
}

}  // namespace game::specWin
