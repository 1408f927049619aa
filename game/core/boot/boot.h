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

#include "game/core/appinfo/app_info.h"
#include "game/core/net/network_request.h"
#include "game/core/standins/analytics.h"
#include "game/core/standins/push.h"
#include "game/core/standins/social.h"

namespace game {
class Context;
}

namespace game::boot {

using AlertAnswer = std::function<void(int index)>;

// The screen side of start-up, which the program (or a test) decides.
struct Services {
    std::string launchUrl;  // custom `url` of the notification the app was launched from

    std::function<void(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
                       AlertAnswer answer)>
        alert;
    std::function<void(const std::string& url)> openUrl;
    std::function<void()> showSplash;
    std::function<void()> removeSplash;
    std::function<void(const std::string& image)> preloadImage;
    // Called once the cached app info is in use and the server has been asked for a fresh one:
    // the first scene's pictures can decode while the answer is awaited.
    std::function<void()> prefetchFirstScene;
    std::function<void(const std::string& scene, const nlohmann::json& params)> gotoScene;
};

// The 30 images kept loaded for the whole run, in their order.
[[nodiscard]] const std::vector<std::string>& preloadImages();

// The text of the alert shown when the player file couldn't be read.
[[nodiscard]] std::string recoveredMessage(bool restored);

// Logs in to the social network; `callback` runs once the session is open. The answers go to
// socialHandler.
void fbLogin(Context& context, std::function<void()> callback = {});
// The social network's answers: a session runs `callback`; a completed invite dialog pays the
// invite reward through the wallet, once per friend.
void socialHandler(Context& context, const standins::SocialEvent& event, const std::function<void()>& callback);

class Boot {
public:
    // Works on `context` (its records, stand-ins and server requests) through the hooks of
    // `services`; both must outlive it.
    Boot(Context& context, Services& services) : context_(context), services_(services) {}
    Boot(const Boot&) = delete;
    Boot& operator=(const Boot&) = delete;

    // Runs start-up; the app-info answer arrives later through the network.
    void start();

    // Outcome of "get_app_info" (exposed for tests): adopt, keep the cache, or stay on the splash
    // behind "Oops!", whose "Retry" asks again.
    void handleAppInfoAnswer(const creator::NetworkEvent& event);

    // The invite reward and login callbacks of the social network.
    void fbLogin(std::function<void()> callback = {});
    void socialHandler(const standins::SocialEvent& event, const std::function<void()>& callback);

private:
    void alert(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
               AlertAnswer answer = {});
    void useAppInfo(const appinfo::AppInfo& info, const nlohmann::json& raw);
    void leaveSplash();
    void deleteStalePackages(const appinfo::AppInfo& info);
    void pushHandler(const standins::PushEvent& event);
    void readRecords();
    // Asks the game server for the app-info record (at start-up, and again on "Retry").
    void requestAppInfo();

    Context& context_;
    Services& services_;
};

}  // namespace game::boot
