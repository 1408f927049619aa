#pragma once
// The system side of an App: start-up of SDL's video and events, and the events themselves.
// The window platform owns the window and turns the player's mouse, touch and key events into
// Input, handles resizing and F11 (full screen); the headless platform opens no display and only
// notices a request to stop (Ctrl-C, SIGTERM).
#include <memory>
#include <optional>
#include <string>

#include "engine/app/app_options.h"

struct SDL_Window;

namespace qe {

class Input;
class Renderer;

class Platform {
public:
    virtual ~Platform() = default;

    // Handles what the system has sent since the last call; input for the stage goes to `input`,
    // a new window size to `renderer`. False once the App should stop (window closed).
    virtual bool pollEvents(Input& input, Renderer& renderer) = 0;
    // The window to draw in; nullptr headless.
    [[nodiscard]] virtual SDL_Window* window() const { return nullptr; }
    // Where the window is now (its size out of full screen); nothing headless.
    [[nodiscard]] virtual std::optional<WindowPlacement> placement() const { return std::nullopt; }
};

// A resizable window of w x h pixels centred on the first display, or at `place` when given
// (centred instead when that place lies off every display, shrunk to fit the display it is on);
// nullptr (and one log line) when SDL's video or the window cannot start.
std::unique_ptr<Platform> makeWindowPlatform(const std::string& title, int w, int h,
                                             std::optional<WindowPlacement> place = std::nullopt);
// SDL's dummy video and audio drivers: no display, no sound device. Never nullptr.
std::unique_ptr<Platform> makeHeadlessPlatform();

}  // namespace qe
