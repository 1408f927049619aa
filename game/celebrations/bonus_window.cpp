/*
 * Plays one win window from opening to removal. show() builds the layers under the view or the
 * stage and starts the rain, the turning light and the opening tween. Tween completions and timers
 * carry it on from there: settle, breathe, then close() after kOpenMs, which squeezes the window,
 * blows it up and calls end(). The steps share one Window, which their callbacks hold by shared
 * pointer. Its `closing` flag stops the tweens that restart themselves, and `ended` lets the end
 * steps run once.
 */
#include "game/celebrations/bonus_window.h"

#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/display/factory.h"
#include "engine/time/easing.h"
#include "game/celebrations/rain_layer.h"
#include "game/core/context/context.h"
#include "game/core/ui/display_ops.h"
#include "game/core/ui/strings.h"
#include "game/core/ui/stroke_text.h"

namespace game::showBonusWindow {
namespace {

constexpr float kCentreX = 240, kCentreY = 160;
constexpr double kLightTurnMs = 50000;

// Both ends are included. A range that comes out reversed collapses to lo, because
// uniform_int_distribution requires lo <= hi.
int randomInt(std::mt19937_64& rng, long lo, long hi) {
    if (hi < lo) hi = lo;
    return static_cast<int>(std::uniform_int_distribution<long>(lo, hi)(rng));
}

struct Window;
// The windows of the context, so a caller can tell whether one is still up.
struct OpenWindows {
    std::vector<std::weak_ptr<Window>> windows;
};

struct Window {
    Context* context = nullptr;
    Request request;
    std::string art;  // "bonus" or "scatter"
    qe::Handle<qe::Group> group, dollars, window;
    qe::Handle<qe::DisplayObject> light;
    timers::TimerHandle rain;
    // `breathe` holds the opening tween, then the settling one, then each breath, so cancelling it
    // stops whichever is scaling the window.
    transitions::TransitionRef turn, breathe;
    bool resumeAutoPlay = false;
    bool closing = false;
    bool ended = false;
};
using WindowPtr = std::shared_ptr<Window>;

void setVisible(const qe::Handle<qe::DisplayObject>& object, bool visible) {
    if (qe::DisplayObject* o = object.get()) o->isVisible = visible;
}

// The rain, the group and the listeners' signal: the window has gone.
void end(const WindowPtr& w) {
    if (w->ended) return;
    // Set before the dispatches below, so openWindows() no longer counts this window when a
    // listener of "bonusWindowShowed" asks.
    w->ended = true;
    Context& ctx = *w->context;

    // The rain runs on through the squeeze and the blow-up, since close() stops only the light and
    // the breathing.
    ctx.timers.cancel(w->rain);
    ctx.transitions.cancel(w->turn);
    ctx.transitions.cancel(w->breathe);
    creator::deleteObject(w->group);
    if (w->resumeAutoPlay) {
        const specWin::SpinButtonRef& sb = w->request.spinButton;
        if (sb.setAutoPlay) sb.setAutoPlay(true);
        setVisible(sb.spinBtn, false);
        setVisible(sb.stopBtn, false);
        setVisible(sb.autoplayBtn, true);
        // Written as >= so that a NaN delay, which fails the comparison, becomes 0 just like a
        // negative one.
        const double delayMs = w->request.autoSpinWinDelay >= 0 ? w->request.autoSpinWinDelay : 0;
        Context* c = &ctx;
        ctx.timers.performWithDelay(delayMs, [c](const qe::TimerEvent&) { c->bus.dispatchEvent("autoPlay"); });
    }
    ctx.bus.dispatchEvent("bonusWindowShowed");
}

void dropDollar(const WindowPtr& w) {
    qe::Group* layer = w->dollars.get();
    if (!layer) return;
    Context& ctx = *w->context;
    auto& rng = ctx.cosmeticRandom();
    const float px = ctx.globals.px;
    const float side = static_cast<float>(randomInt(rng, 45, 65));
    qe::Image* note = qe::newImage(*layer, "dollar.png", side, side);
    // The layer's origin is the screen centre, so that it can grow from there.
    note->x = static_cast<float>(randomInt(rng, std::lround(5 - px), std::lround(475 - side + 2 * px))) - kCentreX;
    // Starts 15 to 400 points above the screen and ends at 420, 100 below its 320-point height.
    // For a draw of 100, y runs from -260 to 260 in the layer. The duration is drawn without
    // regard to the height, so higher notes tend to fall faster.
    note->y = -static_cast<float>(randomInt(rng, 15, 400)) - kCentreY;
    note->rotation = static_cast<float>(randomInt(rng, 0, 360));
    qe::TweenParams p;
    p.y = 420 - kCentreY;
    p.rotation = static_cast<float>(randomInt(rng, 400, 720));
    p.durationMs = randomInt(rng, 1000, 1600);
    p.onComplete = [](qe::DisplayObject* o) {
        if (o) o->removeSelf();
    };
    ctx.transitions.to(note, std::move(p));
}

void breathe(const WindowPtr& w, bool out) {
    if (w->closing) return;
    qe::TweenParams p;
    // Breathing alternates between 0.95 and 0.9, each completion starting the opposite leg until
    // `closing` is set.
    p.xScale = p.yScale = out ? 0.95f : 0.9f;
    p.durationMs = 1000;
    p.easing = qe::easing::inOutQuad;
    p.onComplete = [w, out](qe::DisplayObject*) { breathe(w, !out); };
    w->breathe = w->context->transitions.to(w->window.get(), std::move(p));
}

void turnLight(const WindowPtr& w) {
    qe::DisplayObject* light = w->light.get();
    if (!light || w->closing) return;
    // The target of -360 is absolute, so without this reset the next turn would start where it
    // ends and the light would stand still.
    light->rotation = 0;
    qe::TweenParams p;
    p.rotation = -360;
    p.durationMs = kLightTurnMs;
    p.onComplete = [w](qe::DisplayObject*) { turnLight(w); };
    w->turn = w->context->transitions.to(light, std::move(p));
}

void close(const WindowPtr& w) {
    if (w->closing || w->ended) return;
    // Set before the cancels, so that a breath timer still waiting or a late completion finds it
    // and starts nothing new.
    w->closing = true;
    Context& ctx = *w->context;
    ctx.transitions.cancel(w->turn);
    ctx.transitions.cancel(w->breathe);
    // A window without a win got its music back 100 ms after opening, so only a win restarts it
    // here.
    if (w->request.win > 0) ctx.bus.dispatchEvent("playBgMusic");
    qe::TweenParams squeeze;
    squeeze.xScale = 0.85f;
    squeeze.yScale = 0.8f;
    squeeze.durationMs = 300;
    squeeze.easing = qe::easing::outExpo;
    squeeze.onComplete = [w](qe::DisplayObject*) {
        Context& c = *w->context;
        c.timers.performWithDelay(200, [w](const qe::TimerEvent&) {
            Context& cc = *w->context;
            cc.sounds.playSound("swosh");
            qe::TweenParams grow;
            grow.xScale = grow.yScale = 3;
            grow.alpha = 0;
            grow.easing = qe::easing::inExpo;
            grow.durationMs = 490;
            // Passed as a copy, so the window's tween below can reuse the values with its own
            // duration and completion. The dollars finish 10 ms sooner, before end() removes the
            // group.
            cc.transitions.to(w->dollars.get(), grow);
            grow.durationMs = 500;
            grow.onComplete = [w](qe::DisplayObject*) { end(w); };
            if (!cc.transitions.to(w->window.get(), std::move(grow))) end(w);
        });
    };
    // With the window object gone no tween starts and no completion would come, so the end steps
    // run at once. Normally they run about 6000 ms after opening: 5000 open, 300 squeeze, 200
    // pause, 500 growth.
    if (!ctx.transitions.to(w->window.get(), std::move(squeeze))) end(w);
}

}  // namespace

int openWindows(Context& context) {
    int n = 0;
    // A Window can outlive its picture through pending callbacks, so being alive is not enough: it
    // must not have ended and its group must still exist.
    for (const auto& weak : context.moduleState<OpenWindows>().windows)
        if (auto w = weak.lock(); w && !w->ended && w->group.valid()) ++n;
    return n;
}

qe::Group* show(Context& ctx, Request request) {
    ctx.bus.dispatchEvent("stopBgMusic");
    auto w = std::make_shared<Window>();
    w->context = &ctx;
    auto& windows = ctx.moduleState<OpenWindows>().windows;
    std::erase_if(windows, [](const auto& weak) { return weak.expired(); });
    windows.push_back(w);
    w->request = std::move(request);
    w->art = w->request.kind == "Scatter" ? "scatter" : "bonus";
    const specWin::SpinButtonRef& sb = w->request.spinButton;
    // Remembered before autoplay is switched off below, so end() can tell whether to switch it on
    // again.
    if (sb.autoPlay && sb.autoPlay()) w->resumeAutoPlay = true;
    if (sb.cancelTimer) sb.cancelTimer();
    if (sb.setAutoPlay) sb.setAutoPlay(false);

    qe::Group* parent = w->request.view ? w->request.view : &ctx.services.stage;
    qe::Group* group = qe::newGroup(*parent);
    auto* dollars = group->emplace<specWin::RainLayer>();
    qe::Group* window = qe::newGroup(*group);
    qe::Group* front = qe::newGroup(*group);
    dollars->x = window->x = kCentreX;
    dollars->y = window->y = kCentreY;
    window->alpha = 0;
    window->xScale = window->yScale = 0.5f;
    front->adopt(creator::makePreventTouch(ctx.screen));
    w->group = group->groupHandle();
    w->dollars = dollars->groupHandle();
    w->window = window->groupHandle();

    const std::string& k = w->art;
    dollars->setCover(qe::newImage(*window, k + "_finished_back.png", 395, 191));
    // The light turns inside a group that keeps the mask still.
    qe::Group* shine = qe::newGroup(*window);
    shine->setMask(k + "_finished_mask.png");
    shine->maskScaleX = shine->maskScaleY = 0.5f;
    w->light = qe::newImage(*shine, k + "_finished_shine.png", 641, 641)->handle();
    qe::newImage(*window, k + "_finished_over.png", 395, 191);
    creator::newStrokeText(*window, creator::indentString(w->request.win), 0, 17, creator::fontPath("abeatbyOrvo"), 71,
                           qe::Color{253, 253, 253, 255}, qe::Color{89, 57, 1, 255}, 1, 9);

    if (w->request.win > 0) {
        w->rain = ctx.timers.performWithDelay(kDollarEveryMs, [w](const qe::TimerEvent&) { dropDollar(w); }, 0);
        ctx.sounds.playSound("voice_congratulations");
        ctx.timers.performWithDelay(100, [w](const qe::TimerEvent&) { w->context->sounds.playSound("win2"); });
    } else {
        ctx.timers.performWithDelay(100, [w](const qe::TimerEvent&) { w->context->bus.dispatchEvent("playBgMusic"); });
    }
    turnLight(w);

    qe::TweenParams open;
    open.xScale = open.yScale = 1.2f;
    open.alpha = 1;
    open.durationMs = 500;
    open.easing = qe::easing::inOutQuad;
    open.onComplete = [w](qe::DisplayObject* win) {
        if (w->closing) return;
        qe::TweenParams settle;
        settle.xScale = settle.yScale = 0.9f;
        settle.durationMs = 200;
        settle.easing = qe::easing::inExpo;
        settle.onComplete = [w](qe::DisplayObject*) {
            if (w->closing) return;
            // With 500 ms of opening, 200 of settling and this pause, the first breath starts at
            // about 1200 ms. Three legs of 1000 ms fit in before close() cuts off the fourth at
            // 5000.
            w->context->timers.performWithDelay(500, [w](const qe::TimerEvent&) { breathe(w, true); });
        };
        w->breathe = w->context->transitions.to(win, std::move(settle));
    };
    w->breathe = ctx.transitions.to(window, std::move(open));
    ctx.timers.performWithDelay(kOpenMs, [w](const qe::TimerEvent&) { close(w); });

    ctx.bus.dispatchEvent("bonusWindowAppeared");
    return group;
}

}  // namespace game::showBonusWindow
