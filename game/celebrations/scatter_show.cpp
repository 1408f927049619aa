/*
 * Plays the scatter picture's show as a chain in which each tween's completion starts the next
 * step: grow to 1.3 in 500 ms, settle to 1 in 200 ms, then the hit, the shake and a slow pulse
 * until the picture blows up and fades. The music callback and endCelebration come last. The pulse
 * runs beside this chain and shares one Pulse object with it, through which the blow-up stops it.
 */
#include <array>

#include "engine/display/factory.h"
#include "engine/time/easing.h"
#include "game/celebrations/feature_shows.h"
#include "game/core/context/context.h"

namespace game::specWin {
namespace {

constexpr double kHoldMs = 4100;  // from settling to the blow-up

// The pulse's state: stopped by the blow-up, which also cancels the tween under way.
struct Pulse {
    bool stopped = false;
    transitions::TransitionRef tween;
};

// One cycle is a second's wait, a second up and a second down, after which it calls itself again.
// Within the 4100 ms hold the second growth starts at about 4000 ms, so the blow-up normally cuts
// it short.
void pulse(const CelebrationPtr& c, qe::Handle<qe::DisplayObject> picture, std::shared_ptr<Pulse> stopped) {
    Context& ctx = *c->context;
    ctx.timers.performWithDelay(1000, [c, picture, stopped](const qe::TimerEvent&) {
        if (stopped->stopped) return;
        qe::TweenParams up;
        up.xScale = up.yScale = 1.05f;
        up.durationMs = 1000;
        up.easing = qe::easing::inOutQuad;
        up.onComplete = [c, picture, stopped](qe::DisplayObject* o) {
            if (stopped->stopped) return;
            qe::TweenParams down;
            down.xScale = down.yScale = 1;
            down.durationMs = 1000;
            down.easing = qe::easing::inOutQuad;
            down.onComplete = [c, picture, stopped](qe::DisplayObject*) {
                if (!stopped->stopped) pulse(c, picture, stopped);
            };
            stopped->tween = c->context->transitions.to(o, std::move(down));
        };
        stopped->tween = c->context->transitions.to(picture.get(), std::move(up));
    });
}

}  // namespace

void showScatter(const CelebrationPtr& c) {
    Context& ctx = *c->context;
    static const std::array<const char*, 4> voices = {"voice_reallyGood", "voice_ohYes", "voice_wow", "voice_brilliant"};
    auto& rng = ctx.cosmeticRandom();
    ctx.sounds.playSound(voices[std::uniform_int_distribution<size_t>(0, voices.size() - 1)(rng)]);
    ctx.sounds.playSound(std::uniform_int_distribution<int>(0, 1)(rng) ? "specwin2" : "specwin1");
    qe::Group* front = c->front.get();
    // With no front layer there is nothing to animate, so no completion would ever end the show.
    if (!front) return endCelebration(c);
    qe::Image* picture = qe::newImage(*front, "scatterImage.png", 355, 266);
    picture->x = 240;
    picture->y = 160;
    picture->xScale = picture->yScale = 0.01f;
    auto stopped = std::make_shared<Pulse>();
    qe::TweenParams grow;
    grow.xScale = grow.yScale = 1.3f;
    grow.durationMs = 500;
    grow.easing = qe::easing::inOutQuad;
    grow.onComplete = [c, stopped](qe::DisplayObject* o) {
        qe::TweenParams settle;
        settle.xScale = settle.yScale = 1;
        settle.durationMs = 200;
        settle.easing = qe::easing::inExpo;
        settle.onComplete = [c, stopped](qe::DisplayObject* pic) {
            Context& cc = *c->context;
            cc.sounds.playSound("deep_hit");
            cc.sounds.playSound("earthquake");
            cc.shakes.shake(c->request.localGroup.view);
            auto ref = pic->handle();
            pulse(c, ref, stopped);
            cc.timers.performWithDelay(kHoldMs, [c, ref, stopped](const qe::TimerEvent&) {
                // The flag ends a pulse that is waiting on its timer, the cancel one that is in
                // mid-tween. Both are needed, or the pulse would go on setting the scale that the
                // blow-up is driving to 4.
                stopped->stopped = true;
                Context& x = *c->context;
                x.transitions.cancel(stopped->tween);
                x.sounds.playSound("swosh");
                qe::TweenParams out;
                out.xScale = out.yScale = 4;
                out.alpha = 0;
                out.durationMs = 300;
                out.easing = qe::easing::inQuad;
                auto finish = [c] {
                    if (const auto& play = c->request.localGroup.playFeatureMusic) play("music_scatter1");
                    endCelebration(c);
                };
                out.onComplete = [finish](qe::DisplayObject*) { finish(); };
                // If no tween starts, its completion cannot be relied on, so the music and the end
                // steps run at once.
                if (!x.transitions.to(ref.get(), std::move(out))) finish();
            });
        };
        // The same guard for the settling step, but without the music: the celebration just ends.
        if (!c->context->transitions.to(o, std::move(settle))) endCelebration(c);
    };
    ctx.transitions.to(picture, std::move(grow));
}

}  // namespace game::specWin
