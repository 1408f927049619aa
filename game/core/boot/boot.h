#pragma once
// Start-up: prepares the shared state, starts the stand-in services, reads or creates the two
// save files, asks the game server for the app-info record and hands over to the loading scene
// with whatToLoad "start". Also `fbLogin` and the social handler that pays the invite reward.
//
// The screen side (splash, preloaded images, alerts, scene changes, events) is reached through
// the hooks of Services, so start-up runs the same on the App and in tests.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/net/network_request.h"
#include "game/core/standins/analytics.h"
#include "game/core/standins/push.h"
#include "game/core/standins/social.h"

namespace game::boot {

using AlertAnswer = std::function<void(int index)>;

struct Services {
    std::filesystem::path documents;
    std::filesystem::path temporary;
    standins::Analytics* analytics = nullptr;
    standins::Push* push = nullptr;
    standins::Social* social = nullptr;
    std::string launchUrl;  // custom `url` of the notification the app was launched from

    std::function<void(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
                       AlertAnswer answer)>
        alert;
    std::function<void(const std::string& url)> openUrl;
    std::function<void()> showSplash;
    std::function<void()> removeSplash;
    std::function<void(const std::string& image)> preloadImage;
    std::function<void(const std::string& scene, const nlohmann::json& params)> gotoScene;
    std::function<void(const std::string& name, const nlohmann::json& fields)> dispatchEvent;
};

// The 30 images kept loaded for the whole run, in their order.
[[nodiscard]] const std::vector<std::string>& preloadImages();

// Runs start-up; the app-info answer arrives later through the network.
void start(Services& services);

// Outcome of "get_app_info" (exposed for tests): adopt, keep the cache, or stay on the splash.
void handleAppInfoAnswer(const creator::NetworkEvent& event);

// The invite reward and login callbacks of the social network.
void fbLogin(std::function<void()> callback = {});
void socialHandler(const standins::SocialEvent& event, const std::function<void()>& callback);

// The services start-up was given (for fbLogin and the invite dialog).
[[nodiscard]] Services* services();

// The text of the alert shown when the player file couldn't be read.
[[nodiscard]] std::string recoveredMessage(bool restored);

}  // namespace game::boot
