/*
 * Fills the game's service bundle from a running App and turns the game's alert calls into App
 * dialogs. An alert is logged first, then shown, and the button the player picks comes back
 * through the caller's callback. The bundle and the alert function both refer to the App, so it
 * must outlive them.
 */
#include "game/core/context/app_services.h"

#include <algorithm>

#include "engine/app/app.h"
#include "engine/core/log.h"

namespace game {

creator::AlertDialog appAlertDialog(qe::App& app) {
    return [&app](const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
                  std::function<void(int)> onClick) {
        std::string text = message;
        // Only the logged copy loses its line breaks; the dialog still gets `message` as given.
        std::replace(text.begin(), text.end(), '\n', ' ');
        std::string choices;
        for (const auto& b : buttons) choices += (choices.empty() ? "" : ", ") + b;
        qe::log::info("alert: " + title + (text.empty() ? "" : ": " + text) + (choices.empty() ? "" : " [" + choices + "]"));
        app.dialogs().showAlert(title, message, buttons, [onClick = std::move(onClick)](const qe::AlertEvent& e) {
            // A cancelled alert reports 0 whatever its index; an empty callback is skipped.
            if (onClick) onClick(e.cancelled ? 0 : e.index);
        });
    };
}

Services servicesOf(qe::App& app, Standins& standins, creator::AlertDialog alert) {
    // Positional, so the order must match the fields of `Services`.
    return Services{app.clock(),
                    app.stage(),
                    app.input(),
                    app.timers(),
                    app.tweens(),
                    app.audio(),
                    app.http(),
                    app.unzipper(),
                    app.scenes(),
                    alert ? std::move(alert) : appAlertDialog(app),
                    standins.analytics,
                    standins.push,
                    standins.social,
                    standins.gameNetwork,
                    app.files().documents(),
                    app.files().temporary(),
                    app.contentScale(),
                    app.px()};
}

}  // namespace game
