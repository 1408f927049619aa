#pragma once
// Alerts and the activity indicator, drawn by the engine in the overlay layer. An alert is
// modal for the player (it swallows touches and keys under it) but never blocks the game
// loop. Enter picks the first button of the newest alert; Escape picks the button that declines
// (see escapeButton). The callback gets the pressed button's number from 1, or `cancelled` when
// the alert was closed by cancel().
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/color.h"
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

// How alerts look. Empty fonts take the resources' fallback font; the pictures (paths the
// resource cache finds) are drawn when they exist, and plain shapes otherwise.
struct DialogStyle {
    std::string titleFont, bodyFont, buttonFont;
    Color titleColor{20, 24, 38, 255};
    Color bodyColor{50, 56, 72, 255};
    Color buttonTextColor{255, 255, 255, 255};
    // The panel as three pictures of its full width: the top and bottom ends, `panelCap` points
    // high, and a middle band stretched to the height the texts need.
    std::string panelTop, panelMiddle, panelBottom;
    float panelCap = 0;
    // Button pictures (and their pressed look) for a row of one, two and three buttons; a
    // column of more buttons uses the first.
    std::array<std::string, 3> buttons, buttonsPressed;
};

struct AlertInfo {
    AlertId id = 0;
    std::string title, message;
    std::vector<std::string> buttons;
};

// The button (from 1) that Escape presses: the only one, else the last whose label declines
// ("Cancel", "Later", "Dismiss", "Not now", "No", "Close", "Ok"); 0 when none does, so Escape
// never confirms, buys or opens a link.
[[nodiscard]] int escapeButton(const std::vector<std::string>& buttons);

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

    std::string font;  // empty: the fallback font of the resources (when the style names none)
    DialogStyle style;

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
