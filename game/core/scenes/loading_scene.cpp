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

void LoadingScene::show(const qe::SceneParams&) {
    loading::LoadingHooks hooks;
    Context& ctx = context_;
    hooks.alert = [&ctx](const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
                         std::function<void(int)> answer) {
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
    if (!view_) return;
    if (!bar_) {
        const float width = 480 + 2 * context_.globals.px;
        bar_ = qe::newRect(*view_, 240 - width / 2, 320 - kBarHeight, width, kBarHeight, kBarColor);
        bar_->xScale = kBarStartScale;  // grows from the centre outwards
    }
    if (barTween_) context_.transitions.cancel(barTween_);
    qe::TweenParams p;
    p.xScale = static_cast<float>(std::clamp(fraction, static_cast<double>(kBarStartScale), 1.0));
    p.durationMs = kBarTweenMs;
    p.easing = qe::easing::inOutQuad;
    barTween_ = context_.transitions.to(bar_, std::move(p));
}

void LoadingScene::destroy() {
    if (barTween_) context_.transitions.cancel(barTween_);
    barTween_.reset();
    flow_.reset();
    bar_ = nullptr;
    spinner_ = nullptr;
    label_ = nullptr;
    splash_ = nullptr;
    view_ = nullptr;
}

}  // namespace game::scenes
