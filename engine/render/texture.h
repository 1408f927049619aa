#pragma once
// A texture of one renderer. It is freed with its renderer: when the renderer goes first,
// the texture only forgets its pointer (SDL already freed it).
#include <memory>
#include <utility>

#include "engine/render/pixel_rect.h"
#include "engine/render/shown_outline.h"

struct SDL_Texture;
struct SDL_Surface;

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
    // The pixels it was made from, when they are kept in memory anyway (the software backend
    // draws transformed quads from them directly).
    [[nodiscard]] SDL_Surface* source() const { return source_.get(); }
    void setSource(std::shared_ptr<SDL_Surface> s) { source_ = std::move(s); }
    // Where the source's pixels that aren't fully transparent lie (the software backend skips
    // the rest); nullptr when not known.
    [[nodiscard]] const PixelRect* shown() const { return hasShown_ ? &shown_ : nullptr; }
    void setShown(const PixelRect& r) {
        shown_ = r;
        hasShown_ = true;
    }
    // Every pixel of the source is fully opaque (false when not known).
    [[nodiscard]] bool opaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }
    // Each source row's widest run of clear pixels (nullptr when not known or none).
    [[nodiscard]] const RowHoles* holes() const { return hasHoles_ ? &holes_ : nullptr; }
    void setHoles(RowHoles holes) {
        holes_ = std::move(holes);
        hasHoles_ = true;
    }
    // Slanted bounds of the same pixels (nullptr when not known).
    [[nodiscard]] const ShownOutline* outline() const { return hasOutline_ ? &outline_ : nullptr; }
    void setOutline(const ShownOutline& o) {
        outline_ = o;
        hasOutline_ = true;
    }

private:
    SDL_Texture* texture_;
    int w_, h_;
    std::weak_ptr<void> rendererLife_;
    std::shared_ptr<SDL_Surface> source_;
    PixelRect shown_;
    bool hasShown_ = false;
    ShownOutline outline_;
    bool hasOutline_ = false;
    bool opaque_ = false;
    RowHoles holes_;
    bool hasHoles_ = false;
};

}  // namespace qe
