#pragma once
// De-duplicated native alerts of `creator`. An alert is keyed by its title without blanks, in
// lower case; an identical open alert is not shown again, and a different message under an open
// key gets "1" put before the key until the key is free.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace game::creator {

struct AlertEvent {
    int index = 0;  // the pressed button, from 1
};

struct OpenAlert {
    std::string message;
    std::vector<std::string> buttons;
    std::string header;
    std::string id;
};

// Shows a native alert; `onClick` receives the pressed button's number from 1 (0: dismissed).
using AlertDialog = std::function<void(const std::string& title, const std::string& message,
                                       const std::vector<std::string>& buttons, std::function<void(int index)> onClick)>;

class Alerts {
public:
    // `dialog` must be set: the game has no silent way to tell the player something.
    explicit Alerts(AlertDialog dialog);
    Alerts(const Alerts&) = delete;
    Alerts& operator=(const Alerts&) = delete;

    // Returns the key the alert is recorded under.
    std::string showAlert(const std::string& title, const std::string& message,
                          const std::vector<std::string>& buttons = {},
                          std::function<void(const AlertEvent&)> listener = nullptr);

    // nalerts: the open alerts by key.
    [[nodiscard]] std::map<std::string, OpenAlert>& nalerts() { return nalerts_; }

private:
    AlertDialog dialog_;
    std::map<std::string, OpenAlert> nalerts_;
};

}  // namespace game::creator
