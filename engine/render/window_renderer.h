#pragma once
// Window backend: SDL's accelerated renderer on a window made by the window platform, the
// logical screen letterboxed inside it.
#include <memory>
#include <string>

#include "engine/render/renderer.h"

struct SDL_Window;

namespace qe {

class WindowRenderer : public Renderer {
public:
    // nullptr (and one log line) when no renderer can be made for the window.
    static std::unique_ptr<WindowRenderer> create(SDL_Window* window, int contentScale, float bleedPoints);
    ~WindowRenderer() override;

    void endFrame() override;
    [[nodiscard]] bool waitsForDisplay() const override { return vsync_; }
    // The driver, e.g. "opengl (llvmpipe (LLVM 15.0.6, 256 bits))".
    [[nodiscard]] const std::string& driver() const { return driver_; }
    // Whether the driver draws on the processor (a software GL such as llvmpipe, or SDL's own
    // software renderer): then the engine's blitter draws the window for far less.
    [[nodiscard]] bool drawsInSoftware() const { return software_; }

private:
    WindowRenderer(SDL_Renderer* r, int contentScale, float bleed);
    std::string driver_;
    bool software_ = false;
    bool vsync_ = false;
};

}  // namespace qe
