/*
 * Sends a command as one HTTP request and sorts what comes back. network_request fills the request
 * from the options, the settings and the globals, and shares a Pending with the closure given to
 * the HTTP service. receive turns each event into a NetworkEvent and routes it to the success
 * handler, or to the failed handler and the alert.
 */
#include "game/core/net/network_request.h"

#include <memory>

#include "codec/b64hash.h"
#include "codec/url.h"
#include "engine/core/log.h"
#include "game/core/globals/globals.h"
#include "game/core/settings/settings.h"
#include "game/core/ui/alerts.h"

namespace game::creator {

NetworkOptions NetworkOptions::fromText(std::string_view text) {
    NetworkOptions o;
    if (text == "dontCheckSession") o.dontCheckSession = true;
    return o;
}

std::string networkRequestBody(std::string_view command, const nlohmann::json& fields, bool hash) {
    // The fields are always sent as an object, also when the caller gave none.
    const nlohmann::json object = fields.is_object() ? fields : nlohmann::json::object();
    // Escaping comes last, so it also covers the characters that scrambling produces.
    const std::string json = object.dump();
    return std::string(command) + "=" + codec::urlEscape(hash ? codec::b64hash(json) : json);
}

// `session` is the number at sending time, which receive compares with the current one.
struct Network::Pending {
    NetworkCallback callback;
    NetworkOptions options;
    int session = 0;
};

void Network::receive(const Pending& p, const qe::HttpEvent& raw) {
    NetworkEvent event;
    // Copies only the engine's part of the event; the two added fields are filled separately.
    static_cast<qe::HttpEvent&>(event) = raw;
    event.requestid = p.options.requestid;
    if (event.phase == "ended" && !event.response.empty() && p.options.hashed)
        event.response = codec::b64unhash(event.response);
    event.custom = p.options.custom;

    // Progress events take the success route too. An ended event with status 404, or with 200 and
    // isError, falls through to the failure part.
    const bool ended = event.phase == "ended";
    // A transport error is a failure even if a status came with it.
    if (!ended || (event.status == 200 && !event.isError)) {
        const bool sameSession = globals_.session == p.session;
        if ((sameSession || p.options.dontCheckSession) && p.callback.success()) p.callback.success()(event);
        return;
    }
    // Failures skip the session check. A caller that gave a plain function gets no call here, only
    // the alert.
    if (p.callback.isTable() && p.callback.failed()) p.callback.failed()(event);
    if (!p.options.dontShowFailMsg) alerts_.showAlert(p.options.failmsg.header, p.options.failmsg.text, {"Ok"});
}

void Network::network_request(std::string_view command, NetworkCallback callback, const nlohmann::json& fields,
                              NetworkOptions options) {
    if (command.empty()) {
        qe::log::warn("Missing url-variable");
        return;
    }
    qe::HttpRequest request;
    request.method = options.type.empty() ? "POST" : options.type;
    request.url = options.nurl ? *options.nurl : settings_.appScriptFile();
    request.body = networkRequestBody(command, fields, options.hash);
    // A time-out of zero or less counts as not set: an option of 0 with 20 in the globals gives 20
    // seconds.
    if (options.timeout && *options.timeout > 0)
        request.timeoutSec = *options.timeout;
    else if (globals_.networkTimeout && *globals_.networkTimeout > 0)
        request.timeoutSec = *globals_.networkTimeout;
    else
        request.timeoutSec = kDefaultNetworkTimeoutSec;
    request.progress = options.progress;
    request.maxBytes = kMaxAnswerBytes;
    request.stallTimeoutSec = settings_.downloadStallSec;

    // The answer may come after the player moved on: the callback checks the session, and an
    // answer that comes after this network is gone is dropped.
    auto pending = std::make_shared<Pending>(Pending{std::move(callback), std::move(options), globals_.session});
    // The closure holds a bare `this`; the weak pointer is tested before any member is touched and
    // doesn't prolong the network's life.
    std::weak_ptr<bool> alive = alive_;
    http_.request(std::move(request), [this, alive, pending](const qe::HttpEvent& e) {
        if (!alive.expired()) receive(*pending, e);
    });
}

void Network::network_request(std::string_view command, NetworkCallback callback, const nlohmann::json& fields,
                              std::string_view optionText) {
    network_request(command, std::move(callback), fields, NetworkOptions::fromText(optionText));
}

}  // namespace game::creator
