#pragma once
// A texture of one renderer. It is freed with its renderer: when the renderer goes first,
// the texture only forgets its pointer (SDL already freed it).
#include <memory>

struct SDL_Texture;

namespace qe {

class Texture {
public:
    Texture(SDL_Texture* texture, int w, int h, std::weak_ptr<void> rendererLife)
        : texture_(texture), w_(w), h_(h), rendererLife_(std::move(rendererLife)) {}
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    [[nodiscard]] SDL_Texture* sdl() const { return rendererLife_.expired() ? nullptr : texture_; }
    [[nodiscard]] int width() const { return w_; }    // pixels
    [[nodiscard]] int height() const { return h_; }   // pixels

private:
    SDL_Texture* texture_;
    int w_, h_;
    std::weak_ptr<void> rendererLife_;
};

}  // namespace qe
