/*
 * Carries the lobby's requests to the game's context and hooks: saving, addresses, the chest time
 * and the invite dialog. It also registers the scene "start", whose factory builds a new
 * LobbyScene with its own LobbyServices whenever it is called.
 */
#include "game/lobby/lobby_services.h"

#include <memory>
#include <utility>

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "game/core/boot/boot.h"
#include "game/core/context/context.h"
#include "game/core/net/network_request.h"
#include "game/core/standins/social.h"
#include "game/lobby/lobby_scene.h"

namespace game::lobby {

namespace {

// A store without an entry gives an empty address instead of an error.
std::string of(const std::map<std::string, std::string>& byStore, const std::string& store) {
    const auto it = byStore.find(store);
    return it == byStore.end() ? std::string() : it->second;
}

}  // namespace

void LobbyServices::savePlayer() const { context.saves.updateAppData(context.globals.appdata); }

void LobbyServices::openUrl(const std::string& url) const {
    if (hooks.openUrl) hooks.openUrl(url);
    else qe::log::info("lobby: no browser to open \"" + url + "\"");
}

void LobbyServices::requestChestTime(std::function<void(std::optional<std::string> body)> done) const {
    // Both callbacks share this one function, so whichever answers first empties it and the other
    // finds nothing to call.
    auto answer = std::make_shared<std::function<void(std::optional<std::string>)>>(std::move(done));
    creator::NetworkCallbacks cb;
    cb.success = [answer](const creator::NetworkEvent& e) {
        // Other phases are passed over without using up the answer.
        if (e.phase != "ended" || !*answer) return;
        auto fn = std::exchange(*answer, nullptr);  // one answer per request
        // Any status but 200 counts as a failure, even when the network reports no error.
        if (e.status == 200 && !e.isError) fn(e.response);
        else fn(std::nullopt);
    };
    cb.failed = [answer](const creator::NetworkEvent&) {
        if (!*answer) return;
        auto fn = std::exchange(*answer, nullptr);
        fn(std::nullopt);
    };
    context.network.network_request("getBonusChestTime", std::move(cb));
}

void LobbyServices::inviteDialog() const {
    // Title "Try this game!", message "Hey I'm playing this brand new Quellaro! Check it out!",
    // filter "app_non_users"; the answer pays the reward for a friend invited the first time.
    Context& ctx = context;
    // The handler holds the context by reference, so the context must outlive the dialog.
    context.services.social.showDialog("apprequests",
                                       [&ctx](const standins::SocialEvent& e) { boot::socialHandler(ctx, e, {}); });
}

std::string LobbyServices::storePageUrl() const { return of(context.settings.storePageUrl, context.globals.appstore); }

std::string LobbyServices::otherAppsUrl() const { return of(context.settings.otherAppsUrl, context.globals.appstore); }

void registerLobbyScene(qe::App& app, Context& context, LobbyHooks hooks) {
    // The hooks are copied into the factory, but app and context are kept by reference and must
    // outlive the registration.
    app.scenes().registerScene("start", [&app, &context, hooks] {
        return std::make_unique<LobbyScene>(LobbyServices{app, context, hooks});
    });
}

}  // namespace game::lobby
