#pragma once
// Alerts and the activity indicator, drawn by the engine in the overlay layer. An alert is
// modal for the player (it swallows touches and keys under it) but never blocks the game
// loop. Enter picks the first button of the newest alert, Escape the last. The callback gets
// the pressed button's number from 1, or `cancelled` when the alert was closed by cancel().
#include <functional>
#include <string>
#include <vector>

#include "engine/core/handle.h"

namespace qe {

class Group;
class Input;

using AlertId = int;  // 0: none

struct AlertEvent {
    AlertId id = 0;
    int index = 0;          // button number from 1; 0 when cancelled
    bool cancelled = false;
};

struct AlertInfo {
    AlertId id = 0;
    std::string title, message;
    std::vector<std::string> buttons;
};

class Dialogs {
public:
    using Callback = std::function<void(const AlertEvent&)>;

    Dialogs(Group& overlay, Input& input);
    ~Dialogs();
    Dialogs(const Dialogs&) = delete;
    Dialogs& operator=(const Dialogs&) = delete;

    // An alert on top of every other. No buttons: an "OK" button is shown (index 1).
    AlertId showAlert(const std::string& title, const std::string& message, std::vector<std::string> buttons,
                      Callback callback = {});
    // Closes the alert; its callback hears `cancelled`. False for unknown or closed alerts.
    bool cancel(AlertId id);
    // As if the player clicked button `index` (from 1). False when there is no such button.
    bool press(AlertId id, int index);
    // Open alerts, oldest first (the last one is on top).
    [[nodiscard]] std::vector<AlertInfo> openAlerts() const;

    void showActivity();
    void hideActivity();
    [[nodiscard]] bool isActivityShown() const { return activity_.valid(); }

    // Turns the activity indicator.
    void update(double nowMs);

    std::string font;  // empty: the fallback font of the resources

private:
    struct Open {
        AlertInfo info;
        Callback callback;
        Handle<Group> view;
    };
    void close(AlertId id, const AlertEvent& event);
    Group& overlay_;
    Input& input_;
    int keyListener_ = 0;
    std::vector<Open> alerts_;
    AlertId nextId_ = 1;
    Handle<Group> activity_;
};

}  // namespace qe
