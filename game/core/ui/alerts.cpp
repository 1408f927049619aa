#include "game/core/ui/alerts.h"

#include <cctype>
#include <stdexcept>

namespace game::creator {

Alerts::Alerts(AlertDialog dialog) : dialog_(std::move(dialog)) {
    if (!dialog_) throw std::invalid_argument("Alerts: no dialog to show alerts with");
}

std::string Alerts::showAlert(const std::string& title, const std::string& message,
                              const std::vector<std::string>& buttons, std::function<void(const AlertEvent&)> listener) {
    std::string key;
    for (char c : title)
        if (!std::isspace(static_cast<unsigned char>(c))) key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Another message under the same title goes under "1" + key; an identical open alert
    // (under any of those keys) is not stacked.
    for (auto it = nalerts_.find(key); it != nalerts_.end(); it = nalerts_.find(key)) {
        if (it->second.message == message) return key;
        key = "1" + key;
    }
    nalerts_[key] = {message, buttons, title, key};
    dialog_(title, message, buttons, [this, key, listener = std::move(listener)](int index) {
        nalerts_.erase(key);
        if (listener) listener(AlertEvent{index});
    });
    return key;
}

}  // namespace game::creator
