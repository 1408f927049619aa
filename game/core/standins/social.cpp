/*
 * Answers social-network calls on the spot or through a dialog. login and showDialog go the same
 * way: a scripted answer, used once, comes first, then the cases that need no question, then the
 * player's answer through ask_. Without a question the listener runs before the call returns.
 * login's dialog answer writes to this object, so the object must still exist when it comes.
 */
#include "game/core/standins/social.h"

#include "engine/core/log.h"

namespace game::standins {
namespace {
const char* const kTitle = "Social network (sandbox)";
}  // namespace

void Social::login(const std::string& appId, const std::vector<std::string>& permissions, Listener listener) {
    ++loginsAsked_;
    auto finish = [this, listener](bool ok) {
        if (ok) loggedIn_ = true;
        if (listener) listener(SocialEvent{"session", "login", !ok, ""});
    };
    // Tested before loggedIn_, so a script can make a login fail even after an earlier success;
    // loggedIn_ then stays true.
    if (scriptedLogin_) {
        const bool ok = *scriptedLogin_;
        scriptedLogin_.reset();
        finish(ok);
        return;
    }
    // Once logged in, the sandbox remembers it for the run instead of asking again.
    if (loggedIn_) {
        finish(true);
        return;
    }
    if (!ask_) {
        finish(false);
        return;
    }
    std::string perms;
    for (auto& p : permissions) perms += (perms.empty() ? "" : ", ") + p;
    // Buttons count from 1, so 2 is "Log in"; any other number ends as a failed login.
    ask_(kTitle, "Log in to app " + appId + " with the permission " + perms + "? (A sandbox: nothing leaves this computer.)",
         {"Cancel", "Log in"}, [finish](int index) { finish(index == 2); });
}

void Social::publishInstall(const std::string& appId) {
    ++installsPublished_;
    qe::log::info("social stand-in: install published for app " + appId);
}

void Social::showDialog(const std::string& action, Listener listener) {
    auto finish = [listener](std::optional<std::string> response) {
        if (!listener) return;
        if (response) listener(SocialEvent{"dialog", "completed", false, *response});
        else listener(SocialEvent{"dialog", "cancelled", false, ""});
    };
    // A separate flag is needed because an empty scriptedDialog_ is itself an answer: cancelled.
    if (scripted_) {
        scripted_ = false;
        auto r = std::move(scriptedDialog_);
        scriptedDialog_.reset();
        finish(std::move(r));
        return;
    }
    // The test for an empty list also keeps the remainder below from dividing by zero.
    if (!ask_ || friends_.empty()) {
        finish(std::nullopt);
        return;
    }
    // The friends come in turn from a fixed list: inviting again reaches a friend already
    // invited, who pays nothing, so the reward can't be farmed.
    const int request = ++requests_;
    // Requests count from 1: with five friends, request 1 takes index 0 and request 6 index 0
    // again. A cancelled dialog uses up its turn too.
    const std::string name = friends_[static_cast<std::size_t>(request - 1) % friends_.size()];
    ask_(kTitle, "Send an invite (" + action + ") to " + name + "? (A sandbox friend: nothing is sent.)",
         {"Cancel", "Invite"}, [finish, request, name](int index) {
             if (index == 2) finish("fbconnect://success?request=" + std::to_string(request) + "&to=" + name);
             else finish(std::nullopt);
         });
}

void Social::post(const std::string& path, const std::string& method, nlohmann::json fields) {
    // Logged before fields is moved away below. fields must be a JSON object, as value() throws on
    // other types.
    qe::log::info("social stand-in: " + method + " " + path + ": " + fields.value("message", std::string()));
    posts_.push_back({path, method, std::move(fields)});
}

void GameNetwork::showLeaderboards() { qe::log::info("game network stand-in: signed out, no leaderboards"); }

void GameNetwork::postScore(const std::string& leaderboard, double value) {
    qe::log::info("game network stand-in: signed out, score " + std::to_string(value) + " for " + leaderboard +
                  " not posted");
}

}  // namespace game::standins
