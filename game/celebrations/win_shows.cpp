#include "game/celebrations/win_shows.h"

#include <array>

#include "engine/display/factory.h"
#include "game/celebrations/dollar_shower.h"
#include "game/celebrations/win_amount.h"
#include "game/core/anim/shake.h"
#include "game/core/anim/transitions.h"
#include "game/core/audio/sounds.h"
#include "game/core/context/context.h"
#include "game/core/preferences/motion.h"

namespace game::specWin {
namespace {

constexpr float kCentreX = 240, kCentreY = 160;
constexpr float kAmountY = 262;  // the amount's banner across the badge's foot
constexpr double kShowMs = 3000;  // how long a landed picture stays
constexpr double kOutMs = 300;

struct Picture {
    const char* file;
    float w, h;
};

// A show's sound; none once the show has ended (a skip leaves its timers running).
void play(const CelebrationPtr& c, const char* key) {
    if (c->ended) return;
    if (auto channel = c->context->sounds.playSound(key); channel && *channel != qe::kNoChannel) {
        c->sounds.emplace_back(key, *channel);
    }
}

void playOneOf(const CelebrationPtr& c, const std::array<const char*, 2>& keys) {
    play(c, keys[std::uniform_int_distribution<size_t>(0, keys.size() - 1)(c->context->cosmeticRandom())]);
}

void rainDollars(const CelebrationPtr& c) {
    qe::Group* back = c->back.get();
    if (!back) return;
    const auto drops = planDollarShower(c->context->cosmeticRandom(), c->context->globals.px);
    startDollarShower(c->context->transitions, *back, motion::thinShower(drops, c->context->reducedMotion()));
}

// The glass bursts out from behind the badge (it simply appears with reduced motion).
void burst(const CelebrationPtr& c, qe::Image& glass) {
    if (c->context->reducedMotion()) return;
    glass.xScale = glass.yScale = 0.55f;
    qe::TweenParams out;
    out.xScale = out.yScale = 1;
    out.durationMs = 260;
    out.easing = qe::easing::outQuart;
    c->context->transitions.to(&glass, std::move(out));
}

// The amount grows out of the badge's foot.
void popIn(const CelebrationPtr& c, qe::Group& amount) {
    amount.xScale = amount.yScale = 0.4f;
    qe::TweenParams in;
    in.xScale = in.yScale = 1;
    in.durationMs = 220;
    in.easing = qe::easing::outQuad;
    c->context->transitions.to(&amount, std::move(in));
}

// Big and epic win: the picture drops in from scale 4, the glass bursts behind it, the win counts
// up under it, dollars rain and the machine shakes; 3 s later the picture blows up and fades
// away with the glass and the amount.
void showTitleWin(const CelebrationPtr& c, Picture pic) {
    play(c, chooseWinVoice(c->kind, c->request.winSize, c->context->cosmeticRandom()).c_str());
    after(*c->context, 200, [c] { playOneOf(c, {"specwin1", "specwin2"}); });
    after(*c->context, 250, [c, pic] {
        qe::Group* front = c->front.get();
        if (!front) return endCelebration(c);  // taken off the screen meanwhile
        qe::Image* title = qe::newImage(*front, pic.file, pic.w, pic.h);
        title->x = kCentreX;
        title->y = kCentreY;
        title->xScale = title->yScale = 4;
        qe::TweenParams in;
        in.xScale = in.yScale = 1;
        in.durationMs = 300;
        in.easing = qe::easing::inQuad;
        in.onComplete = [c](qe::DisplayObject* shown) {
            qe::Group* back = c->back.get();
            qe::Group* top = c->front.get();
            if (!back || !top) return;
            qe::Image* glass = qe::newImage(*back, "broken_glass.png", 568, 320);
            glass->x = kCentreX;
            glass->y = kCentreY;
            burst(c, *glass);
            qe::Group* amount = countWinAmount(c, *top, badgeAmount(c->request), kCentreX, kAmountY);
            if (amount) popIn(c, *amount);
            play(c, "broken_glass");
            play(c, "earthquake");
            rainDollars(c);
            c->context->shakes.shake(c->request.localGroup.view);
            auto glassRef = glass->handle();
            auto titleRef = shown->handle();
            auto amountRef = amount ? amount->handle() : qe::Handle<qe::DisplayObject>{};
            after(*c->context, kShowMs, [c, glassRef, titleRef, amountRef] {
                play(c, "swosh");
                qe::TweenParams out;
                out.xScale = out.yScale = 4;
                out.alpha = 0;
                out.durationMs = kOutMs;
                out.easing = qe::easing::inQuad;
                out.onComplete = [c](qe::DisplayObject*) { endCelebration(c); };
                if (!c->context->transitions.to(titleRef.get(), std::move(out))) endCelebration(c);
                qe::TweenParams fade;
                fade.alpha = 0;
                fade.durationMs = kOutMs;
                fade.easing = qe::easing::inOutQuad;
                c->context->transitions.to(amountRef.get(), fade);
                c->context->transitions.to(glassRef.get(), std::move(fade));
            });
        };
        c->context->transitions.to(title, std::move(in));
    });
}

}  // namespace

std::string chooseWinVoice(const std::string& kind, double winSize, std::mt19937_64& rng) {
    static const std::array<const char*, 4> bigWin = {"voice_bigWin", "voice_nice", "voice_wellDone", "voice_great"};
    static const std::array<const char*, 4> epicWin = {"voice_reallyGood", "voice_ohYes", "voice_wow",
                                                       "voice_brilliant"};
    if (kind == "epicWin" && winSize >= kCrazyWinSize) return "voice_thisIsCrazy";
    const auto& voices = kind == "epicWin" ? epicWin : bigWin;
    return voices[std::uniform_int_distribution<size_t>(0, voices.size() - 1)(rng)];
}

void showBigWin(const CelebrationPtr& c) { showTitleWin(c, {"bigWin.png", 221, 232}); }
void showEpicWin(const CelebrationPtr& c) { showTitleWin(c, {"epicWin.png", 245, 235}); }

// Five in a row: the picture slides in from the left, dollars rain, and 3 s later it slides out
// to the right. The machine stays still.
void showFiveInARow(const CelebrationPtr& c) {
    constexpr float kW = 211, kH = 113;
    qe::Group* front = c->front.get();
    if (!front) return endCelebration(c);
    const float px = c->context->globals.px;
    qe::Image* title = qe::newImage(*front, "fiveInARow.png", kW, kH);
    title->x = -px - kW / 2;
    title->y = kCentreY;
    play(c, "swosh");
    play(c, "voice_fiveOfAKind");
    after(*c->context, 100, [c] { play(c, "fiveOfAKind"); });
    qe::TweenParams in;
    in.x = kCentreX;
    in.durationMs = 300;
    in.easing = qe::easing::inOutQuad;
    in.onComplete = [c, px](qe::DisplayObject* shown) {
        rainDollars(c);
        auto titleRef = shown->handle();
        after(*c->context, kShowMs, [c, titleRef, px] {
            play(c, "swosh");
            qe::TweenParams out;
            out.x = 480 + 2 * px + kW / 2;
            out.durationMs = kOutMs;
            out.easing = qe::easing::inOutQuad;
            out.onComplete = [c](qe::DisplayObject*) { endCelebration(c); };
            if (!c->context->transitions.to(titleRef.get(), std::move(out))) endCelebration(c);
        });
    };
    c->context->transitions.to(title, std::move(in));
}

}  // namespace game::specWin
