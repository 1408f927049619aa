#include "game/core/ui/alerts.h"

#include <cctype>

#include "engine/core/log.h"
#include "game/core/app_access.h"

namespace game::creator {

std::map<std::string, OpenAlert>& nalerts() {
    static std::map<std::string, OpenAlert> open;
    return open;
}

std::string showAlert(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
                      std::function<void(const AlertEvent&)> listener) {
    std::string key;
    for (char c : title)
        if (!std::isspace(static_cast<unsigned char>(c))) key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto& open = nalerts();
    // Another message under the same title goes under "1" + key; an identical open alert
    // (under any of those keys) is not stacked.
    for (auto it = open.find(key); it != open.end(); it = open.find(key)) {
        if (it->second.message == message) return key;
        key = "1" + key;
    }
    open[key] = {message, buttons, title, key};
    if (!app().alert) {
        qe::log::warn("alert without a dialog service: " + title + ": " + message);
        return key;
    }
    app().alert(title, message, buttons, [key, listener = std::move(listener)](int index) {
        nalerts().erase(key);
        if (listener) listener(AlertEvent{index});
    });
    return key;
}

}  // namespace game::creator
