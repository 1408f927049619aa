/*
 * Wraps an SDL renderer made for a window and finds out whether its drawing runs on the processor.
 * create() prefers an accelerated renderer with vsync, falls back to SDL's software one, and then
 * records the driver's name and abilities from what SDL and GL report.
 */
#include "engine/render/window_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"

namespace qe {
namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER

// The GL driver's own name for itself, read from the context SDL's renderer made current.
std::string glRendererName() {
    using GetString = const unsigned char* (*)(unsigned);
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = get ? get(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

// Matches any part of the lowercased name, so "llvmpipe (LLVM 15.0.6, 256 bits)" counts as
// software.
bool namesSoftwareDriver(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* soft : {"llvmpipe", "softpipe", "swr", "software", "swrast"})
        if (name.find(soft) != std::string::npos) return true;
    return false;
}

}  // namespace

std::unique_ptr<WindowRenderer> WindowRenderer::create(SDL_Window* window, int contentScale, float bleedPoints) {
    if (!window) return nullptr;
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC |
                                                         SDL_RENDERER_TARGETTEXTURE);
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        log::error(std::string("render: cannot create a renderer for the window: ") + SDL_GetError());
        return nullptr;
    }
    // SDL reads this hint when a texture is created, so it must be set before the textures it
    // should affect.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    std::unique_ptr<WindowRenderer> out(new WindowRenderer(r, contentScale, bleedPoints));
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(r, &info);
    out->driver_ = info.name ? info.name : "?";
    // A prefix test: "opengl" and "opengles2" both pass, and only then is GL asked for a name.
    const bool gl = out->driver_.rfind("opengl", 0) == 0;
    const std::string gpu = gl ? glRendererName() : "";
    if (!gpu.empty()) out->driver_ += " (" + gpu + ")";
    out->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    // A software GL still carries SDL's accelerated flag, so the flag alone is not enough and the
    // name is checked too.
    out->software_ = !(info.flags & SDL_RENDERER_ACCELERATED) || namesSoftwareDriver(gl ? gpu : out->driver_);
    return out;
}

WindowRenderer::WindowRenderer(SDL_Renderer* r, int contentScale, float bleed) : Renderer(r, contentScale, bleed) {}

WindowRenderer::~WindowRenderer() {
    // These go while renderer_ is alive: SDL_DestroyRenderer also frees the renderer's textures,
    // and one released after it would be a dangling pointer.
    scratch_.clear();
    cache_.clear();
    life_.reset();
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
}

void WindowRenderer::endFrame() { SDL_RenderPresent(renderer_); }

}  // namespace qe
