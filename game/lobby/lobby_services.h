#pragma once
// What the lobby works on: the App (frames, input, files), the game's context (records, bus,
// sounds, alerts, wallet, requests, stand-ins, settings) and the few hooks the program decides
// (the system's browser, and the checks later modules hook in).
#include <functional>
#include <optional>
#include <string>

namespace qe {
class App;
}

namespace game {
class Context;
}

namespace game::lobby {

struct LobbyHooks {
    // Opens an address (http, https, mailto, sms) with the system; logged when empty.
    std::function<void(const std::string& url)> openUrl;
    // Run when the lobby is ready for a server announcement ("showAlert").
    std::function<void()> checkAnnouncement;
    // Run when the lobby is made (the rate prompt's check).
    std::function<void()> checkHasRated;
};

struct LobbyServices {
    qe::App& app;
    Context& context;
    LobbyHooks hooks;

    // Writes the player record (the wallet writes it for coin changes).
    void savePlayer() const;
    void openUrl(const std::string& url) const;
    // "getBonusChestTime": the answer's body, or nothing when the request failed (the failure
    // alert is the request's own). Answers of an older scene are dropped by the request.
    void requestChestTime(std::function<void(std::optional<std::string> body)> done) const;
    // The social network's invite dialog; the answer pays the invite reward once per friend.
    void inviteDialog() const;
    // Addresses of the store the game was built for, of the feed post's link and of the other apps.
    [[nodiscard]] std::string storePageUrl() const;
    [[nodiscard]] std::string otherAppsUrl() const;
};

// Registers the scene "start" (the lobby) with the App's scene manager.
void registerLobbyScene(qe::App& app, Context& context, LobbyHooks hooks = {});

}  // namespace game::lobby
