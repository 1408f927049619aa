#pragma once
// What server requests need from the rest of the app: the engine's HTTP service and the
// failure alert. The app installs both at start-up; tests install their own.
#include <functional>
#include <string>
#include <vector>

#include "engine/net/http.h"

namespace game::creator {

// The HTTP service requests go through (not owned). nullptr until the app sets it; requests
// made without one are logged and dropped.
void setNetworkHttp(qe::Http* http);
[[nodiscard]] qe::Http* networkHttp();

// Shows a failure alert with a title, a text and buttons. The app routes it to `showAlert`,
// which doesn't stack an identical alert. Without one, the app's alert shows it (or, with no
// app, it is logged).
using NetworkAlert =
    std::function<void(const std::string& header, const std::string& text, const std::vector<std::string>& buttons)>;
void setNetworkAlert(NetworkAlert alert);
void showNetworkAlert(const std::string& header, const std::string& text, const std::vector<std::string>& buttons);

}  // namespace game::creator
