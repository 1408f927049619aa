#pragma once
// A picture made in memory (a text, a capture) and its texture, made on first draw with each
// renderer and kept until the picture changes.
#include <memory>

#include "engine/render/renderer.h"
#include "engine/render/surface.h"

namespace qe {

class SurfaceTexture {
public:
    void set(SharedSurface surface) {
        surface_ = std::move(surface);
        texture_.reset();
        owner_ = nullptr;
    }
    [[nodiscard]] SDL_Surface* surface() const { return surface_.get(); }
    // The texture for this renderer (a cache: drawing leaves the picture as it is).
    Texture* texture(Renderer& r) const {
        if (!surface_) return nullptr;
        if (!texture_ || owner_ != &r || !texture_->sdl()) {
            texture_ = r.createTexture(surface_);
            owner_ = &r;
        }
        return texture_.get();
    }

private:
    SharedSurface surface_;
    mutable std::shared_ptr<Texture> texture_;
    mutable const Renderer* owner_ = nullptr;
};

}  // namespace qe
