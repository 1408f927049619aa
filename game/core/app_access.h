#pragma once
// The engine services the game's core modules reach: the clock, the stage, input, timers,
// tweens, audio, alerts and the folders. The app fills them at start-up; tests fill them with
// their own instances. Empty members mean "not available" and the modules then do nothing.
#include <functional>
#include <string>
#include <vector>

namespace qe {
class App;
class Audio;
class Clock;
class Group;
class Input;
class TimerSystem;
class TweenSystem;
}  // namespace qe

namespace game {

struct AppServices {
    qe::Clock* clock = nullptr;
    qe::Group* stage = nullptr;
    qe::Input* input = nullptr;
    qe::TimerSystem* timers = nullptr;
    qe::TweenSystem* tweens = nullptr;
    qe::Audio* audio = nullptr;
    std::string tempDir;  // downloaded packages live here
    // Shows a native alert; `onClick` receives the pressed button's number from 1.
    std::function<void(const std::string& title, const std::string& message,
                       const std::vector<std::string>& buttons, std::function<void(int index)> onClick)>
        alert;
};

AppServices& app();
void setApp(AppServices services);

// The services backed by `app`: its clock, stage, input, timers, tweens and audio, with packages
// in `tempDir`. No alert: callers choose how alerts are shown.
[[nodiscard]] AppServices servicesOf(qe::App& app, std::string tempDir);

}  // namespace game
