/*
 * Shows the level-up window on a celebration that has already begun. showLevelUp() builds the
 * picture and its buttons and starts the motion. The window then stays until the continue button,
 * a key or a failed launch calls closeWindow(), which stops the motion, blows the picture away and
 * ends the celebration. The buttons hold the shared Window, while the looping tweens, the key
 * listener and the launch's failure callback hold it weakly. A press puts a touch blocker into the
 * front layer while it is handled.
 */
#include "game/celebrations/level_up_window.h"

#include <filesystem>
#include <memory>

#include "engine/core/log.h"
#include "engine/display/factory.h"
#include "engine/input/input.h"
#include "game/celebrations/level_up_rules.h"
#include "game/core/anim/transitions.h"
#include "game/core/audio/sounds.h"
#include "game/core/boot/boot.h"
#include "game/core/bus/event_bus.h"
#include "game/core/context/context.h"
#include "game/core/records/save_files.h"
#include "game/core/scenes/machine_choice.h"
#include "game/core/settings/settings.h"
#include "game/core/standins/social.h"
#include "game/core/ui/display_ops.h"
#include "game/core/ui/push_button.h"
#include "game/core/ui/stroke_text.h"

namespace game::specWin {
namespace {

constexpr float kCentreX = 240, kCentreY = 160;

struct Window {
    CelebrationPtr c;
    Context* context = nullptr;  // the celebration's
    int levelUpTo = 1;
    int pay = 500;
    bool sharePaid = false;  // the share button pays once per window
    bool closing = false;
    qe::Handle<qe::Group> win;
    qe::Handle<qe::DisplayObject> star1, star2;
    qe::Handle<qe::DisplayObject> blocker;  // while a press is handled
    transitions::TransitionRef pulse;
    std::vector<transitions::TransitionRef> starTweens;
    int keyListener = 0;
    // Owned here so that it stays alive while it works; dropped before the celebration ends.
    std::unique_ptr<scenes::MachineLaunch> launch;
};
using WindowPtr = std::shared_ptr<Window>;

void block(const WindowPtr& w) {
    // One blocker is enough: a second call while it exists does nothing, so a single unblock()
    // clears it.
    if (w->blocker) return;
    qe::Group* front = w->c->front.get();
    if (!front) return;
    qe::Rect* r = creator::makePreventTouch(w->context->screen);
    front->adopt(r);
    w->blocker = r->handle();
}

void unblock(const WindowPtr& w) { creator::deleteObject(w->blocker); }

// Pays P through the wallet (saved and announced there) and shows "+P" growing and shrinking away.
void payP(const WindowPtr& w) {
    Context& ctx = *w->context;
    // Paid before the layer is looked up, so the coins do not depend on the picture being shown.
    ctx.wallet.addCoins(wallet::Reason::LevelPay, w->pay);
    qe::Group* front = w->c->front.get();
    if (!front) return;
    // The pay is part of the file name, as in "+500.png", so each amount socialLevelPay() can
    // return needs its own picture.
    qe::Image* plus = qe::newImage(*front, "+" + std::to_string(w->pay) + ".png", 52, 16);
    plus->x = 150;
    plus->y = 295;
    qe::TweenParams grow;
    grow.delayMs = 50;
    grow.durationMs = 700;
    grow.xScale = grow.yScale = 1.1f;
    grow.easing = qe::easing::outExpo;
    grow.onComplete = [&ctx](qe::DisplayObject* o) {
        qe::TweenParams shrink;
        shrink.durationMs = 500;
        shrink.xScale = shrink.yScale = 0.1f;
        shrink.easing = qe::easing::inExpo;
        shrink.onComplete = [](qe::DisplayObject* p) { p->removeSelf(); };
        ctx.transitions.to(o, std::move(shrink), true);
    };
    ctx.transitions.to(plus, std::move(grow), true);
}

void pulse(const WindowPtr& w, bool out) {
    if (w->closing) return;
    qe::TweenParams p;
    p.xScale = p.yScale = out ? 1.05f : 1.0f;
    p.durationMs = 1000;
    p.easing = qe::easing::inOutQuad;
    // Weak, so the endless loop does not keep the window alive; once the window has gone the chain
    // stops by itself.
    std::weak_ptr<Window> weak = w;
    p.onComplete = [weak, out](qe::DisplayObject*) {
        if (auto s = weak.lock()) pulse(s, !out);
    };
    w->pulse = w->context->transitions.to(w->win.get(), std::move(p));
}

// One leg of the stars' crossing; the next starts when both have arrived.
void crossStars(const WindowPtr& w, bool forward) {
    if (w->closing) return;
    // Both completions share this counter: the first takes it to 1, the second to 0 and starts the
    // opposite leg, so the stars stay in step.
    auto left = std::make_shared<int>(2);
    std::weak_ptr<Window> weak = w;
    auto arrived = [weak, left, forward](qe::DisplayObject*) {
        if (--*left == 0)
            if (auto s = weak.lock()) crossStars(s, !forward);
    };
    w->starTweens.clear();
    for (int i = 0; i < 2; ++i) {
        qe::TweenParams p;
        // A forward leg takes 500 + 2800 ms and the way back 1400, so a full crossing repeats
        // about every 4700 ms.
        p.delayMs = forward ? 500 : 0;
        p.durationMs = forward ? 2800 : 1400;
        p.easing = qe::easing::inOutQuad;
        p.xScale = p.yScale = forward ? 1.0f : 0.001f;
        p.rotation = forward ? (i == 0 ? 360.0f : -360.0f) : 0.0f;
        // The first star starts at -110, goes to 110 and returns to -120; the second goes from 110
        // to -120 and back.
        p.x = i == 0 ? (forward ? 110.0f : -120.0f) : (forward ? -120.0f : 110.0f);
        p.onComplete = arrived;
        w->starTweens.push_back(w->context->transitions.to((i == 0 ? w->star1 : w->star2).get(), std::move(p)));
    }
}

void stopMotion(const WindowPtr& w) {
    // Set before the cancels, so that nothing they trigger starts another pulse or leg.
    w->closing = true;
    Context& ctx = *w->context;
    if (w->pulse) ctx.transitions.cancel(w->pulse);
    for (auto& t : w->starTweens)
        if (t) ctx.transitions.cancel(t);
    w->starTweens.clear();
    if (w->keyListener) ctx.services.input.removeKeyListener(w->keyListener);
    w->keyListener = 0;
}

void closeWindow(const WindowPtr& w) {
    // The continue button, the key listener and a failed launch can all lead here; the first one
    // wins.
    if (w->closing) return;
    w->context->sounds.playSound("swosh");
    stopMotion(w);
    qe::TweenParams out;
    out.xScale = out.yScale = 4;
    out.alpha = 0;
    out.durationMs = 300;
    out.easing = qe::easing::inQuad;
    CelebrationPtr c = w->c;
    auto keep = w;  // the window lives until the celebration has ended
    out.onComplete = [c, keep](qe::DisplayObject*) {
        keep->launch.reset();
        endCelebration(c);
    };
    // Without the window's group no tween starts, so its completion can't end the celebration and
    // that happens here.
    if (!w->context->transitions.to(w->win.get(), std::move(out))) {
        w->launch.reset();
        endCelebration(c);
    }
}

void share(const WindowPtr& w) {
    block(w);
    Context& ctx = *w->context;
    Globals& g = ctx.globals;
    if (g.appdata.facebook_activated == "no")
        boot::fbLogin(ctx, [&ctx] {
            ctx.globals.appdata.facebook_activated = "yes";
            ctx.saves.updateAppData(ctx.globals.appdata);
        });
    const settings::Settings& cfg = ctx.settings;
    const auto apple = cfg.storePageUrl.find("apple");
    nlohmann::json fields = {
        {"message", "I just reached level " + std::to_string(g.level) +
                        " on the new slots game Quellaro! Check it out on the App Store & Android Market now!"},
        {"name", "Brand new slots with SUPER jackpots and EPIC wins!"},
        {"caption", "Can you conquer the world? Give it a try on the brand new slots game Quellaro!"},
        {"link", apple == cfg.storePageUrl.end() ? std::string() : apple->second},
        {"picture", cfg.serverBaseUrl + "/slots/Icon.png"},
    };
    ctx.services.social.post("me/feed", "POST", std::move(fields));
    // Marked before paying, so no later press (nor one while the login asks) pays again.
    if (!w->sharePaid) {
        w->sharePaid = true;
        payP(w);
    }
    unblock(w);
}

void goToNextSlot(const WindowPtr& w) {
    block(w);
    Context& ctx = *w->context;
    const Globals& g = ctx.globals;
    // Without the world table or a matching city the window stays open, with its buttons free
    // again.
    if (!g.appInfo) return unblock(w);
    const auto target = nextSlotTarget(w->levelUpTo, g.appInfo->worlds);
    if (!target) return unblock(w);
    const appinfo::LevelEntry& city = g.appInfo->worlds[target->world].levels[target->level];
    // Converts the indices from 0 to numbers from 1, level first: world 1, level 3 becomes {4, 2}.
    scenes::MachineChoice choice{static_cast<int>(target->level + 1), static_cast<int>(target->world + 1), city};
    w->launch = std::make_unique<scenes::MachineLaunch>(ctx, std::move(choice), w->c->request.localGroup.view);
    w->launch->keepWorld = true;
    // The window owns the launch, so a shared pointer in the launch's callback would be a cycle
    // that keeps both alive.
    std::weak_ptr<Window> weak = w;
    w->launch->onReady = [&ctx] { ctx.bus.dispatchEvent("goToNextSlot"); };
    w->launch->onFailed = [weak] {
        if (auto s = weak.lock()) {
            unblock(s);
            closeWindow(s);
        }
    };
    w->launch->start();
    if (w->launch && w->launch->refused()) {
        // A refused launch leaves the window open, so it is dropped and the buttons are freed for
        // another press.
        w->launch.reset();
        unblock(w);
    }
}

}  // namespace

void showLevelUp(const CelebrationPtr& c) {
    qe::Group* front = c->front.get();
    // There is no layer to draw on, so the end steps run at once and the celebration is not left
    // open.
    if (!front) return endCelebration(c);
    Context& ctx = *c->context;
    const Globals& g = ctx.globals;
    auto w = std::make_shared<Window>();
    w->c = c;
    w->context = &ctx;
    w->levelUpTo = c->request.localGroup.levelUpTo ? c->request.localGroup.levelUpTo() : g.level;
    w->pay = socialLevelPay(w->levelUpTo);

    qe::Group* win = qe::newGroup(*front);
    win->x = kCentreX;
    win->y = kCentreY;
    w->win = win->groupHandle();
    qe::Group* graphics = qe::newGroup(*win);
    // Widened by px on both sides: with px = 40 it runs from -280 to 280 around the centre.
    qe::newRect(*graphics, -240 - g.px, -160, 480 + 2 * g.px, 320, qe::Color{0, 0, 0, 150});
    qe::newImage(*graphics, "levelup.png", 421, 295);
    for (int i = 0; i < 2; ++i) {
        qe::Image* star = qe::newImage(*graphics, "levelup-shine.png", 76, 77);
        star->x = i == 0 ? -110.0f : 110.0f;
        star->y = i == 0 ? 10.0f : 53.0f;
        star->xScale = star->yScale = 0.001f;
        (i == 0 ? w->star1 : w->star2) = star->handle();
    }
    // Used when the world table is missing: the fixed lines still work and a city line comes out
    // empty.
    const std::vector<appinfo::WorldEntry> none;
    const std::string line = rewardLine(c->request.advance, w->levelUpTo, g.appInfo ? g.appInfo->worlds : none);
    qe::newText(*graphics, line, 0, 203 - kCentreY, creator::fontPath("abeatbyOrvo"), 13);

    if (g.appdata.facebook_activated == "yes") payP(w);

    const bool next = g.appInfo && nextSlotTarget(w->levelUpTo, g.appInfo->worlds).has_value();
    // The last button's offset plus its width: 333 points with the next-slot button, 211 without.
    // The row starts half of that to the left of the centre, at -166.5 or -105.5, so it stays
    // centred.
    const float rowWidth = next ? 224 + 109 : 112 + 99;
    const float left = -rowWidth / 2, top = 220 - kCentreY;
    auto button = [&](const char* id, const char* picture, float x, float width, float height,
                      std::function<void(const WindowPtr&)> act) {
        creator::PushButton* b = creator::newPushButton(ctx.services.input, *win, id, picture, left + x + width / 2,
                                                        top + height / 2, width, height);
        // The buttons keep the window's state: it lives exactly as long as the window's group.
        b->onEvent = [w, act](creator::PushButton&, creator::ButtonPhase phase) {
            // Presses during the closing tween are ignored, because the buttons still exist until
            // the celebration ends.
            if (!w->closing && phase == creator::ButtonPhase::Release) act(w);
        };
    };
    button("share", "levelup-share", 0, 99, 36, share);
    button("continue", "levelup-continue", 112, 99, 36, [](const WindowPtr& s) {
        block(s);
        closeWindow(s);
    });
    if (next) button("goToNextSlot", "levelup-nextslot", 224, 109, 35, goToNextSlot);

    win->xScale = win->yScale = 4;
    win->alpha = 0;
    qe::TweenParams in;
    in.xScale = in.yScale = 1;
    in.alpha = 1;
    in.durationMs = 1000;
    in.easing = qe::easing::outBounce;
    std::weak_ptr<Window> weak = w;
    // The pulse waits for the landing, since both tween the same scale.
    in.onComplete = [weak](qe::DisplayObject*) {
        if (auto s = weak.lock()) pulse(s, true);
    };
    ctx.transitions.to(win, std::move(in));
    crossStars(w, true);
    if (!ctx.sounds.sounds()["level_up"].isPlaying) ctx.sounds.playSound("level_up");

    // Enter (or Escape) continues.
    w->keyListener = ctx.services.input.addKeyListener(
        [weak](const qe::KeyEvent& e) {
            auto s = weak.lock();
            // The listener returns true only for a key that closes the window; key releases and
            // other keys are left alone.
            if (!s || s->closing || e.phase != qe::KeyPhase::Down) return false;
            if (e.name != "enter" && e.name != "keypad enter" && e.name != "escape") return false;
            block(s);
            closeWindow(s);
            return true;
        },
        1);
}

}  // namespace game::specWin
