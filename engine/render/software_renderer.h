#pragma once
// Headless backend: SDL's software renderer drawing into a surface in memory (480 x 320 points
// at the content scale). Needs no display: the App selects the `dummy` video driver.
#include <memory>
#include <string>

#include "engine/render/renderer.h"

namespace qe {

class SoftwareRenderer : public Renderer {
public:
    // widthPoints x heightPoints logical points at `contentScale` pixels per point.
    static std::unique_ptr<SoftwareRenderer> create(int contentScale = 1, int widthPoints = 480,
                                                    int heightPoints = 320);
    // A surface of widthPoints x heightPoints at the content scale with point (0, 0) at its
    // top-left corner (captures).
    static std::unique_ptr<SoftwareRenderer> createCanvas(int widthPoints, int heightPoints, int contentScale);
    ~SoftwareRenderer() override;

    [[nodiscard]] SDL_Surface* surface() const { return surface_; }
    bool savePng(const std::string& path) const;

protected:
    // Takes over `r` drawing into `s` (the window backend shares the drawing).
    SoftwareRenderer(SDL_Renderer* r, SDL_Surface* s, int contentScale, float bleed, bool canvas);
    bool blitAffine(const Texture& texture, const PixelRect* src, const RectF& dst, const Transform& t, Color tint,
                    int alpha) override;
    [[nodiscard]] bool drawsPicturesInMemory() const override;

private:
    static std::unique_ptr<SoftwareRenderer> make(int wPixels, int hPixels, int contentScale, float bleed,
                                                  bool canvas);
    SDL_Surface* surface_;
};

}  // namespace qe
