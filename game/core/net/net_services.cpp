/*
 * Holds the process-wide HTTP pointer and alert function, and sends a failure alert to the first
 * outlet available: the installed function, the app's alert, or the log.
 */
#include "game/core/net/net_services.h"

#include "engine/core/log.h"
#include "game/core/app_access.h"

namespace game::creator {
namespace {
qe::Http* g_http = nullptr;
NetworkAlert g_alert;
}  // namespace

void setNetworkHttp(qe::Http* http) { g_http = http; }
qe::Http* networkHttp() { return g_http; }

// Installing an empty function brings the fallbacks back.
void setNetworkAlert(NetworkAlert alert) { g_alert = std::move(alert); }

void showNetworkAlert(const std::string& header, const std::string& text, const std::vector<std::string>& buttons) {
    if (g_alert) {
        g_alert(header, text, buttons);
        return;
    }
    if (app().alert) {
        app().alert(header, text, buttons, nullptr);
        return;
    }
    qe::log::warn("alert: " + header + ": " + text);
}

}  // namespace game::creator
