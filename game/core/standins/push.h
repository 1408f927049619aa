#pragma once
// Push-notification stand-in. At start it issues the install's device token (made once, kept
// in "push_token.txt" in the documents folder, so it is stable across runs) as a registration
// event; notifications can be injected (tests, or a person scripting the game).
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace game::standins {

struct PushEvent {
    std::string type;   // "remoteRegistration" or "remote"
    std::string token;  // registration: the device token
    std::string alert;  // remote: the notification's text
    nlohmann::json custom = nlohmann::json::object();  // remote: custom data (e.g. "url")
};

class Push {
public:
    using Handler = std::function<void(const PushEvent&)>;

    // Registers the handler and issues the registration event with the install's token.
    void start(const std::filesystem::path& folder, std::mt19937_64& rng, Handler handler);
    // Delivers a remote notification to the handler.
    void inject(const std::string& alert, nlohmann::json custom);

    // A local notification `seconds` from now (logged; on the desktop nothing pops up).
    struct Local {
        double seconds = 0;
        std::string alert;
        int badge = 0;
    };
    void scheduleLocal(double seconds, const std::string& alert, int badge);
    [[nodiscard]] const std::vector<Local>& scheduled() const { return scheduled_; }

    [[nodiscard]] const std::string& token() const { return token_; }
    [[nodiscard]] int badge() const { return badge_; }
    void setBadge(int n) { badge_ = n; }

private:
    Handler handler_;
    std::string token_;
    int badge_ = 0;
    std::vector<Local> scheduled_;
};

}  // namespace game::standins
