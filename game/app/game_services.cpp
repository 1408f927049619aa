/*
 * Builds the game's context on the App's services and connects alerts, store, promotion and
 * start-up hooks to it. The constructor's order matters, since later steps use the context, store
 * and hooks set up before them. Picture preloads pass through two stages: they are queued until
 * startPreloads runs, then go straight to the decoding workers. Many callbacks hold references to
 * the App, the context or this object, and so must not be called after those are gone.
 */
#include "game/app/game_services.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/display/resources.h"
#include "game/core/scenes/scene_change.h"
#include "game/core/ui/alert_style.h"

namespace game::program {

GameServices::GameServices(qe::App& app, settings::Settings settings, preferences::Preferences preferences)
    : app_(app), browser_(qe::makeSystemBrowser()) {
    // The splash decodes on a worker while the rest is set up; showing it waits only for what is left.
    prefetch_.add(qe::pictureFile(kSplashImage));
    const qe::AppOptions& options = app.options();
    // Stays empty when no seed was given, so that the context can tell this from a seed of 0.
    std::optional<std::uint64_t> seed;
    if (options.seed) seed = static_cast<std::uint64_t>(*options.seed);
    context_ = std::make_unique<Context>(servicesOf(app, standins_), std::move(settings), seed, std::move(preferences));
    Context& ctx = *context_;
    if (!options.logEvents.empty())
        ctx.bus.setEventLog(options.logEvents, [&app] { return app.clock().nowMs(); });
    ctx.sounds.load();
    app.dialogs().style = creator::alertStyle();

    auto showAlert = [&ctx](const std::string& title, const std::string& message,
                            const std::vector<std::string>& buttons, std::function<void(int)> answer) {
        ctx.alerts.showAlert(title, message, buttons, [answer = std::move(answer)](const creator::AlertEvent& e) {
            if (answer) answer(e.index);
        });
    };
    standins_.social.setAsk(showAlert);
    standins_.social.setFriends(ctx.settings.socialFriends);
    boot_.alert = showAlert;
    boot_.openUrl = [this](const std::string& url) {
        if (!browser_->openUrl(url)) qe::log::warn("browser: refused to open \"" + url + "\"");
    };
    qe::SandboxStoreOptions sandbox;
    sandbox.pricesFile = ctx.settings.sandboxStore.pricesFile;
    sandbox.failPurchases = ctx.settings.sandboxStore.failPurchases;
    sandbox.answerDelayMs = ctx.settings.sandboxStore.answerDelayMs;
    sandbox.knownProducts = ctx.settings.sandboxStore.products;
    store_ = std::make_unique<qe::SandboxStore>(app.dialogs(), app.timers(), app.files().documents(), sandbox);
    iap::Activity activity{[&app] { app.dialogs().showActivity(); }, [&app] { app.dialogs().hideActivity(); }};
    // Needs store_ and boot_.openUrl, both set above; moved earlier, it would dereference a null
    // store or be handed an empty function.
    promotion_ = std::make_unique<store::Promotion>(ctx, *store_, std::move(activity), boot_.openUrl);
    promotion_->load();
    boot_.preloadImage = [this](const std::string& image) {
        // Decoded on worker threads into the picture cache, which keeps it for the whole run,
        // once the pictures can be needed (see startPreloads).
        if (preloadsStarted_) prefetch_.add(qe::pictureFile(image));
        else preloads_.push_back(qe::pictureFile(image));
    };
    boot_.gotoScene = [&ctx](const std::string& scene, const nlohmann::json& params) {
        scenes::gotoScene(ctx, scene, params);
    };
}

// Repeated calls do nothing. The flag changes the path of later boot_.preloadImage calls, and the
// queue is handed over in the order it was filled.
void GameServices::startPreloads() {
    if (preloadsStarted_) return;
    preloadsStarted_ = true;
    for (std::string& path : preloads_) prefetch_.add(std::move(path));
    preloads_.clear();
}

void GameServices::prefetch(const std::string& file) {
    std::error_code ec;
    // With the error code, a failed file check counts as no file instead of throwing.
    if (std::filesystem::is_regular_file(file, ec)) prefetch_.add(file);
}

GameServices::~GameServices() {
    // Scenes and then the promotion go while the context and the store still exist. The members
    // follow in reverse order of declaration, so prefetch_ goes first and store_ before context_.
    app_.scenes().removeAll();
    promotion_.reset();
}

}  // namespace game::program
