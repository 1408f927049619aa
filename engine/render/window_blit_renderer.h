#pragma once
// Window backend for machines without a GPU: the engine's own blitter (the headless backend's
// drawing) makes each frame in memory at (480 + 2 * bleed) x 320 points at the content scale,
// and the frame is copied once into the window's own pixel buffer (shared memory with the X
// server) and shown, scaled to fit with letterboxing when the window has another size (full
// screen); the same pass clears the frame for the next one. SDL's accelerated renderer on a
// software GL driver costs many times more CPU for the same frame.
#include <memory>
#include <optional>

#include "engine/render/software_renderer.h"

struct SDL_Window;

namespace qe {

class WindowBlitRenderer final : public SoftwareRenderer {
public:
    // nullptr (and one log line) when the window has no pixel buffer or no frame can be made.
    static std::unique_ptr<WindowBlitRenderer> create(SDL_Window* window, int contentScale, float bleedPoints);

    void endFrame() override;
    [[nodiscard]] Transform windowToOutput(float windowW, float windowH) const override;
    // What the window shows since the last endFrame(), as RGBA32 (tests compare it with the frame).
    [[nodiscard]] SurfacePtr readWindow() const;

protected:
    bool takeClearedOutput(Color background) override;

private:
    WindowBlitRenderer(SDL_Renderer* frameRenderer, SDL_Surface* frame, SDL_Window* window, int contentScale,
                       float bleed);
    // Where the frame lies in a window buffer of w x h pixels (largest fit, centred).
    [[nodiscard]] PixelRect placement(int w, int h) const;

    SDL_Window* window_;
    // The colour the last frame began with; whether endFrame() left the frame in it.
    std::optional<Color> background_;
    bool cleared_ = false;
};

}  // namespace qe
