#pragma once
// Social-network stand-in. Login asks the player in a dialog ("Log in" or "Cancel"); the
// app-request (invite) dialog asks for a friend to invite and answers like the real service:
// "fbconnect://success?request=<n>&to=<friend id>". Tests script both answers.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/standins/ask.h"

namespace game::standins {

struct SocialEvent {
    std::string type;      // "session" or "dialog"
    std::string phase;     // session: "login"; dialog: "completed" or "cancelled"
    bool isError = false;  // true when the player cancelled the login or the service failed
    std::string response;  // dialog: the answer address
};

class Social {
public:
    using Listener = std::function<void(const SocialEvent&)>;

    void setAsk(Ask ask) { ask_ = std::move(ask); }
    // The sandbox's friends; an invite goes to the next of them in turn.
    void setFriends(std::vector<std::string> friends) { friends_ = std::move(friends); }
    // Scripted answers (tests): the next login succeeds or fails without a dialog; the next
    // dialog completes with the given response (or is cancelled with nullopt).
    void scriptLogin(bool succeeds) { scriptedLogin_ = succeeds; }
    void scriptDialog(std::optional<std::string> response) {
        scriptedDialog_ = std::move(response);
        scripted_ = true;
    }

    void login(const std::string& appId, const std::vector<std::string>& permissions, Listener listener);
    void publishInstall(const std::string& appId);
    void showDialog(const std::string& action, Listener listener);

    // A post to the player's feed (`path` "me/feed", `method` "POST"); logged and kept.
    struct Post {
        std::string path, method;
        nlohmann::json fields;
    };
    void post(const std::string& path, const std::string& method, nlohmann::json fields);
    [[nodiscard]] const std::vector<Post>& posts() const { return posts_; }

    [[nodiscard]] bool loggedIn() const { return loggedIn_; }
    [[nodiscard]] int installsPublished() const { return installsPublished_; }
    [[nodiscard]] int loginsAsked() const { return loginsAsked_; }

private:
    Ask ask_;
    std::optional<bool> scriptedLogin_;
    std::optional<std::string> scriptedDialog_;
    bool scripted_ = false;
    bool loggedIn_ = false;
    int installsPublished_ = 0;
    int loginsAsked_ = 0;
    int requests_ = 0;
    std::vector<Post> posts_;
    std::vector<std::string> friends_ = {"Ana", "Ben", "Carla", "Dev", "Emil"};
};

// Game-network stand-in: the player is never signed in, so nothing is posted.
class GameNetwork {
public:
    [[nodiscard]] bool signedIn() const { return false; }
    void showLeaderboards();
    void postScore(const std::string& leaderboard, double value);
};

}  // namespace game::standins
