#include "game/app/game_services.h"

#include <algorithm>

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/display/factory.h"
#include "game/core/app_access.h"
#include "game/core/audio/sounds.h"
#include "game/core/bus/event_bus.h"
#include "game/core/globals.h"
#include "game/core/mask/generate_mask_file.h"
#include "game/core/net/net_services.h"
#include "game/core/scenes/scene_change.h"
#include "game/core/ui/alerts.h"

namespace game::program {

namespace {

void showAlert(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
               std::function<void(int)> answer) {
    creator::showAlert(title, message, buttons, [answer = std::move(answer)](const creator::AlertEvent& e) {
        if (answer) answer(e.index);
    });
}

}  // namespace

GameServices::GameServices(qe::App& app) : app_(app), browser_(qe::makeSystemBrowser()) {
    const qe::AppOptions& options = app.options();
    Globals& g = globals();
    if (options.seed) g.rng.seed(*options.seed);
    g.px = app.px();

    AppServices s = servicesOf(app, app.files().temporary().string());
    s.alert = [&app](const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
                     std::function<void(int)> onClick) {
        // Lets a scripted run see what the player was told, on one line.
        std::string text = message;
        std::replace(text.begin(), text.end(), '\n', ' ');
        qe::log::info("alert: " + title + (text.empty() ? "" : ": " + text));
        app.dialogs().showAlert(title, message, buttons, [onClick = std::move(onClick)](const qe::AlertEvent& e) {
            if (onClick) onClick(e.cancelled ? 0 : e.index);
        });
    };
    setApp(std::move(s));

    creator::setNetworkHttp(&app.http());
    creator::setNetworkAlert([](const std::string& header, const std::string& text, const std::vector<std::string>& buttons) {
        creator::showAlert(header, text, buttons);
    });
    generateMaskFile::MaskServices mask;
    mask.contentScale = app.contentScale();
    generateMaskFile::setMaskServices(mask);
    if (!options.logEvents.empty()) creator::setEventLog(options.logEvents);
    sounds::load();

    social_.setAsk(showAlert);
    boot_.documents = app.files().documents();
    boot_.temporary = app.files().temporary();
    boot_.analytics = &analytics_;
    boot_.push = &push_;
    boot_.social = &social_;
    boot_.alert = showAlert;
    boot_.openUrl = [this](const std::string& url) {
        if (!browser_->openUrl(url)) qe::log::warn("browser: refused to open \"" + url + "\"");
    };
    boot_.preloadImage = [&app](const std::string& image) {
        // Kept on the stage, invisible, for the whole run so that its picture stays loaded.
        auto picture = std::make_unique<qe::Image>(image);
        picture->anchorX = picture->anchorY = 0;
        picture->x = picture->y = 10;
        picture->isVisible = false;
        app.stage().insertAt(0, std::move(picture));
    };
    boot_.gotoScene = [](const std::string& scene, const nlohmann::json& params) { scenes::gotoScene(scene, params); };
    boot_.dispatchEvent = [](const std::string& name, const nlohmann::json& fields) {
        creator::dispatchEvent(name, fields);
    };
}

GameServices::~GameServices() {
    creator::setEventLog("");
    creator::setNetworkHttp(nullptr);
    creator::setNetworkAlert(nullptr);
    generateMaskFile::setMaskServices({});
    scenes::setSceneApp(nullptr);
    setApp({});
}

}  // namespace game::program
