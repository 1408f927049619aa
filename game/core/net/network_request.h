#pragma once
// `network_request` of `creator`: one command per HTTP request to the server's request script.
// The body is the command name, "=", and the URL-escaped (by default scrambled) JSON of the
// fields. Answers are routed to the caller; a success that arrives after the player has moved to
// another scene (`session` of `globals` changed) is dropped; a failure shows the standard alert.
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/net/http.h"

namespace game {
struct Globals;
}
namespace game::settings {
struct Settings;
}

namespace game::creator {

// The engine's event with the two fields the request adds.
struct NetworkEvent : qe::HttpEvent {
    std::string requestid;
    nlohmann::json custom;
};

using NetworkHandler = std::function<void(const NetworkEvent&)>;

// A callback table: `success` hears successes and progress, `failed` hears failures.
struct NetworkCallbacks {
    NetworkHandler success;
    NetworkHandler failed;
};

// No callback, a function (successes only) or a table.
class NetworkCallback {
public:
    NetworkCallback() = default;
    NetworkCallback(std::nullptr_t) {}
    template <class F>
        requires std::invocable<F&, const NetworkEvent&> && (!std::same_as<std::decay_t<F>, NetworkCallback>)
    NetworkCallback(F function) : success_(std::move(function)) {}
    NetworkCallback(NetworkCallbacks table)
        : success_(std::move(table.success)), failed_(std::move(table.failed)), isTable_(true) {}

    [[nodiscard]] bool isTable() const { return isTable_; }
    [[nodiscard]] const NetworkHandler& success() const { return success_; }
    [[nodiscard]] const NetworkHandler& failed() const { return failed_; }

private:
    NetworkHandler success_;
    NetworkHandler failed_;
    bool isTable_ = false;
};

struct FailMsg {
    std::string header = "Oops!";
    std::string text =
        "Seems like there was an internet connection error, if this error is consistent double check your "
        "connection or try again in a few minutes.";
};

struct NetworkOptions {
    bool dontShowFailMsg = false;
    FailMsg failmsg;
    std::optional<double> timeout;  // seconds; else `networkTimeout` of `globals`, else 90
    bool hash = true;               // scramble the payload with b64hash
    bool hashed = false;            // the answer body is scrambled: b64unhash it before delivery
    std::optional<std::string> nurl;  // address; default `appScriptFile`
    std::string type = "POST";        // HTTP method
    bool progress = false;            // deliver progress events (as successes)
    nlohmann::json custom;            // copied into every event
    std::string requestid;            // copied into every event
    bool dontCheckSession = false;    // deliver successes even after the session changed

    // The text form: "dontCheckSession" sets that option alone; other texts set nothing.
    [[nodiscard]] static NetworkOptions fromText(std::string_view text);
};

inline constexpr double kDefaultNetworkTimeoutSec = 90;
// The largest answer a request takes (the app-info record is the largest, well under a
// megabyte); a larger one fails like no answer.
inline constexpr std::int64_t kMaxAnswerBytes = 8ll << 20;

class Alerts;

class Network {
public:
    // Requests go through `http` to the settings' request script; failures show through `alerts`;
    // `globals` gives the session and the time-out.
    Network(qe::Http& http, Alerts& alerts, const settings::Settings& settings, const Globals& globals)
        : http_(http), alerts_(alerts), settings_(settings), globals_(globals) {}
    Network(const Network&) = delete;
    Network& operator=(const Network&) = delete;

    void network_request(std::string_view command, NetworkCallback callback, const nlohmann::json& fields = {},
                         NetworkOptions options = {});
    void network_request(std::string_view command, NetworkCallback callback, const nlohmann::json& fields,
                         std::string_view optionText);

private:
    struct Pending;
    void receive(const Pending& pending, const qe::HttpEvent& raw);

    qe::Http& http_;
    Alerts& alerts_;
    const settings::Settings& settings_;
    const Globals& globals_;
    // The HTTP service can outlive this network (a new game context on the same services):
    // an answer that arrives after it is gone is dropped.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The request body for a command and its fields ("get_app_info=" + escaped payload).
[[nodiscard]] std::string networkRequestBody(std::string_view command, const nlohmann::json& fields, bool hash);

}  // namespace game::creator
