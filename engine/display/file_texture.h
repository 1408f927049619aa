#pragma once
// A picture file's texture as last drawn: saves the path lookup on every frame, and looks the
// path up again when another renderer draws it or the texture lost its device side.
#include <memory>
#include <string>

#include "engine/render/renderer.h"

namespace qe {

class FileTexture {
public:
    // The texture of `path` for this renderer (a cache: drawing leaves the picture as it is).
    Texture* texture(Renderer& r, const std::string& path) const {
        if (!texture_ || owner_ != &r || !texture_->sdl()) {
            texture_ = r.texture(path);
            owner_ = &r;
        }
        return texture_.get();
    }

private:
    mutable std::shared_ptr<Texture> texture_;
    mutable const Renderer* owner_ = nullptr;
};

}  // namespace qe
