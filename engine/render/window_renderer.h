#pragma once
// Window backend: a resizable SDL window with the accelerated renderer, the logical screen
// letterboxed inside it. F11 handling lives in the App; this class only toggles.
#include <memory>
#include <string>

#include "engine/render/renderer.h"

struct SDL_Window;

namespace qe {

class WindowRenderer : public Renderer {
public:
    // A window of (480 + 2 * bleed) x 320 points at `windowScale` pixels per point.
    static std::unique_ptr<WindowRenderer> create(const std::string& title, int contentScale, float bleedPoints,
                                                  int windowScale);
    ~WindowRenderer() override;

    void endFrame() override;
    void toggleFullscreen();
    [[nodiscard]] SDL_Window* window() const { return window_; }

private:
    WindowRenderer(SDL_Window* w, SDL_Renderer* r, int contentScale, float bleed);
    SDL_Window* window_;
    bool fullscreen_ = false;
};

}  // namespace qe
