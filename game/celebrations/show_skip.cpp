#include "game/celebrations/show_skip.h"

#include "engine/display/factory.h"
#include "engine/input/input.h"
#include "game/core/context/context.h"

namespace game::specWin {
namespace {

// The show a skip would end.
struct SkippableShow {
    std::weak_ptr<Celebration> running;
};

}  // namespace

bool isSkippable(const std::string& kind) { return kind == "bigWin" || kind == "epicWin" || kind == "fiveInARow"; }

void offerSkip(const CelebrationPtr& c) {
    if (!c || !isSkippable(c->kind) || !c->context->preferences.skipShows) return;
    Context& context = *c->context;
    context.moduleState<SkippableShow>().running = c;
    qe::Group* front = c->front.get();
    if (!front) return;
    // Over the show's touch blocker: the press is held here, the release skips.
    const float px = context.screen.px;
    qe::Rect* area = qe::newRect(*front, -px, 0, 480 + 2 * px, 320, qe::Color{0, 0, 0, 0});
    area->isHitTestable = true;
    qe::Input* input = &context.services.input;
    Context* ctx = &context;
    area->addTouchListener([area, input, ctx](const qe::TouchEvent& e) {
        const bool over = e.phase == qe::TouchPhase::Ended || e.phase == qe::TouchPhase::Cancelled;
        input->setFocus(over ? nullptr : area, e.id);
        if (e.phase == qe::TouchPhase::Ended) skipWinShow(*ctx);
        return true;
    });
}

bool skipWinShow(Context& context) {
    if (!context.preferences.skipShows) return false;
    CelebrationPtr c = context.moduleState<SkippableShow>().running.lock();
    if (!c || c->ended) return false;
    context.moduleState<SkippableShow>().running.reset();
    if (c->hasView) context.shakes.stop(c->view.get());
    // Its voice, glass and earthquake end with it. A channel whose show sound has finished may
    // carry another sound by now, so only a channel still playing that same sound is stopped.
    auto& entries = context.sounds.sounds();
    for (const auto& [key, channel] : c->sounds) {
        auto e = entries.find(key);
        if (e != entries.end() && e->second.isPlaying && e->second.handle == channel) context.sounds.stopSound(channel);
    }
    c->sounds.clear();
    if (c->request.onSkipped) c->request.onSkipped();
    endCelebration(c);
    return true;
}

}  // namespace game::specWin
