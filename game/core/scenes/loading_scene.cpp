/*
 * Puts up the splash, label and spinner, then runs a LoadingFlow that reaches the rest of the game
 * through hooks. create has to come before show, since it sets the view and the load target that
 * show and the progress reports use. Progress reports flow back into a bar that is built on the
 * first one. destroy ends the tween and the flow and clears the pointers, after which a late
 * report does nothing.
 */
#include "game/core/scenes/loading_scene.h"

#include <algorithm>

#include "engine/app/app.h"
#include "engine/display/factory.h"
#include "engine/time/easing.h"
#include "game/core/context/context.h"
#include "game/core/mask/generate_mask_file.h"
#include "game/core/scenes/scene_change.h"
#include "game/core/ui/alerts.h"
#include "game/core/ui/pictures.h"
#include "game/core/ui/stroke_text.h"

namespace game::scenes {

std::string loadingBackground(const Globals& globals) {
    const auto& slot = globals.slot;
    // The type is tested first because std::get throws when the variant holds another alternative,
    // such as a slot number.
    const bool vegas = std::holds_alternative<std::string>(slot) && std::get<std::string>(slot) == "Las Vegas";
    return vegas ? "loading_bg_vegas.png" : "loading_bg.png";
}

LoadingScene::~LoadingScene() = default;

void LoadingScene::create(qe::Group& view, const qe::SceneParams& params) {
    Globals& g = context_.globals;
    ++g.session;  // answers to earlier requests are dropped from now on
    g.scene = "loading";
    view_ = &view;
    if (params.is_object() && params.contains("whatToLoad") && params["whatToLoad"].is_string())
        whatToLoad_ = params["whatToLoad"].get<std::string>();

    splash_ = qe::newImage(view, loadingBackground(g), 568, 320);
    splash_->x = 240;
    splash_->y = 160;
    splash_->addTouchListener([](const qe::TouchEvent&) { return true; });

    label_ = qe::newText(view, "Loading", 240, 250, creator::fontPath(""), 20);
    spinner_ = creator::makeSprite(view, 240, 250 + 29);
}

// The alert, scene and mask hooks capture the Context itself, not this scene. The progress and
// spinner hooks capture `this`, so they rely on flow_ being dropped in destroy.
void LoadingScene::show(const qe::SceneParams&) {
    loading::LoadingHooks hooks;
    Context& ctx = context_;
    hooks.alert = [&ctx](const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
                         std::function<void(int)> answer) {
        // The flow sees just the index of the button, and it may pass an empty callback when it
        // needs no answer.
        ctx.alerts.showAlert(title, message, buttons, [answer = std::move(answer)](const creator::AlertEvent& e) {
            if (answer) answer(e.index);
        });
    };
    hooks.gotoScene = [&ctx](const std::string& scene, const nlohmann::json& params) { gotoScene(ctx, scene, params); };
    hooks.progress = [this](double fraction) { progress(fraction); };
    hooks.stopSpinner = [this] {
        if (spinner_) spinner_->pause();
    };
    hooks.makeMask = [&ctx](double width, double height, std::function<void(bool)> done) {
        generateMaskFile::genMaskFile(generateMaskFile::maskServicesOf(ctx), width, height, std::move(done));
    };
    flow_ = std::make_unique<loading::LoadingFlow>(ctx.services.http, ctx.services.unzipper, ctx.services.timers,
                                                   ctx.services.temporary, ctx.globals, ctx.settings, std::move(hooks));
    flow_->show(whatToLoad_);
}

void LoadingScene::progress(double fraction) {
    // There is no view before create or after destroy, and a report at such a time is ignored.
    if (!view_) return;
    const double f = std::clamp(fraction, 0.0, 1.0);
    // Built lazily, so a load that reports no progress shows no bar.
    if (!bar_) {
        // A gold frame around a dark track, so the bar reads as a bar over any splash.
        qe::Rect* frame = qe::newRect(*view_, 0, 0, kTrackWidth + 4, kTrackHeight + 4, qe::Color{255, 211, 74, 255});
        frame->x = 240;
        frame->y = kTrackY;
        frame->strokeColor = qe::Color{138, 90, 0, 255};
        frame->strokeWidth = 1;
        qe::Rect* track = qe::newRect(*view_, 0, 0, kTrackWidth, kTrackHeight, qe::Color{24, 10, 38, 255});
        track->x = 240;
        track->y = kTrackY;
        // The inset is taken off both ends: 300 - 2 * 2 = 296. The bar's left end is then at 240 -
        // 148 = 92, two points inside the track's, which is at 90.
        const float inner = kTrackWidth - 2 * kBarInset;
        bar_ = qe::newRect(*view_, 0, 0, inner, kTrackHeight - 2 * kBarInset, kBarColor);
        bar_->anchorX = 0;  // grows from the track's left end
        bar_->x = 240 - inner / 2;
        bar_->y = kTrackY;
        bar_->xScale = kBarStartScale;
        percent_ = qe::newText(*view_, "0%", 240, kTrackY, creator::fontPath("CenturyGothic-Bold"), 10,
                               qe::Color{255, 255, 255, 255});
    }
    // Rounds down, so 0.999 shows 99%. The small addition makes up for binary fractions: 0.29 *
    // 100 comes out just below 29 and would otherwise show 28%.
    percent_->setText(std::to_string(static_cast<int>(f * 100 + 1e-9)) + "%");
    // The running tween is stopped first, or two tweens would drive xScale at once. The new one
    // starts from wherever the bar has got to.
    if (barTween_) context_.transitions.cancel(barTween_);
    qe::TweenParams p;
    p.xScale = static_cast<float>(std::max(f, static_cast<double>(kBarStartScale)));
    p.durationMs = kBarTweenMs;
    p.easing = qe::easing::inOutQuad;
    barTween_ = context_.transitions.to(bar_, std::move(p));
}

// The tween goes first because it works on bar_, then the flow, whose hooks point back to this
// scene. The display objects are not deleted here; just the pointers to them are cleared.
void LoadingScene::destroy() {
    if (barTween_) context_.transitions.cancel(barTween_);
    barTween_.reset();
    flow_.reset();
    bar_ = nullptr;
    percent_ = nullptr;
    spinner_ = nullptr;
    label_ = nullptr;
    splash_ = nullptr;
    view_ = nullptr;
}

}  // namespace game::scenes
