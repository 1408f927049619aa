#pragma once
// Drawing on an SDL_Renderer: cached textures, transformed quads, filled and stroked
// rectangles, clip rectangles and render targets. Backends derive from it: the window
// (accelerated), the headless software renderer, and the window drawn by the software renderer.
//
// Coordinates: display objects hand in transforms that map their local points straight to
// output pixels; `view()` is the logical-points -> pixels transform of the stage.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/color.h"
#include "engine/render/pixel_rect.h"
#include "engine/render/surface.h"
#include "engine/render/texture.h"
#include "engine/render/transform.h"

struct SDL_Renderer;

namespace qe {

class Renderer {
public:
    virtual ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    [[nodiscard]] SDL_Renderer* sdl() const { return renderer_; }
    // Logical points -> output pixels (letterboxed, bleed included).
    [[nodiscard]] const Transform& view() const { return view_; }
    // Output pixels covered by the visible logical area (480 + 2 px by 320 points).
    [[nodiscard]] PixelRect visibleArea() const { return visible_; }
    [[nodiscard]] int outputWidth() const { return outW_; }
    [[nodiscard]] int outputHeight() const { return outH_; }
    // Pixels per point at which pictures and texts are prepared (1 or 2).
    [[nodiscard]] int contentScale() const { return contentScale_; }

    // Texture of a picture file, cached by path (and made again when the file changed).
    // nullptr when the file can't be decoded.
    std::shared_ptr<Texture> texture(const std::string& path);
    // A new texture holding a copy of the surface (not cached).
    std::shared_ptr<Texture> createTexture(SDL_Surface* surface);
    // The same for a shared picture, which the texture keeps as its source.
    std::shared_ptr<Texture> createTexture(const SharedSurface& surface);
    // A texture that can be drawn into (setTarget) and read back.
    std::shared_ptr<Texture> createTarget(int w, int h);
    void setTarget(const Texture* target);  // nullptr: the output
    [[nodiscard]] const Texture* target() const { return target_; }
    // An output-sized target texture for the `depth`-th nested off-screen pass, kept for reuse.
    const Texture* scratchTarget(int depth);
    // Makes the pixels of `r` in the current target fully transparent.
    void clearToTransparent(const PixelRect& r);
    // Current clip rectangle in pixels (the whole output when none).
    [[nodiscard]] PixelRect clip() const { return clips_.empty() ? PixelRect{0, 0, outW_, outH_} : clips_.back(); }

    // Draws the texture's `src` pixels (nullptr: all) onto the local rectangle `dst` under `t`.
    void drawTexture(const Texture& texture, const PixelRect* src, const RectF& dst, const Transform& t,
                     Color tint = {});
    void fillRect(const RectF& r, const Transform& t, const Fill& fill);
    // A frame of `width` points centred on the rectangle's edge.
    void strokeRect(const RectF& r, const Transform& t, float width, Color color);

    // Clip rectangles in output pixels; each push intersects with the current one.
    void pushClip(const PixelRect& r);
    void popClip();

    // Starts a frame: the whole output black, the visible area in `background`.
    void beginFrame(Color background);
    // Ends a frame (the window presents it).
    virtual void endFrame() {}
    // Whether endFrame() waits for the display's refresh (vsync), which then paces the frames.
    [[nodiscard]] virtual bool waitsForDisplay() const { return false; }
    // Copies output pixels (or of the current target) into a new RGBA32 surface.
    [[nodiscard]] SurfacePtr readPixels(const PixelRect& r) const;
    [[nodiscard]] SurfacePtr readFrame() const { return readPixels({0, 0, outW_, outH_}); }
    // The same into an RGBA32 surface of r's size that the caller keeps (no allocation).
    bool readPixelsInto(const PixelRect& r, SDL_Surface* out) const;

    // Drawing into memory instead of the output (backends that draw pictures themselves): between
    // beginMemoryPass() and endMemoryPass() everything lands in `into` (RGBA32), whose pixel (0, 0)
    // is output pixel (originX, originY); clip rectangles stay in output pixels. Passes nest.
    // beginMemoryPass() is false when the backend can't (nothing started). Whatever can't be drawn
    // into memory (an SDL fill, a render target, a texture without its pixels) is left out and
    // spoils the pass: endMemoryPass() is then false, for this pass and every pass around it, and
    // the caller draws the same another way.
    bool beginMemoryPass(SDL_Surface* into, int originX, int originY);
    bool endMemoryPass();
    [[nodiscard]] bool inMemoryPass() const { return !memory_.empty(); }
    // Marks the passes under way as spoilt (something was left out).
    void spoilMemoryPass() {
        if (inMemoryPass()) memorySpoilt_ = true;
    }
    // Draws an RGBA32 picture held only in memory (a texture with a source and no SDL side) onto
    // the output or the memory pass, unscaled with its top-left corner at output pixel (x, y).
    // False when the backend can't.
    bool drawPixels(const Texture& pixels, int x, int y);

    // Re-reads the output size (after a window resize) and recomputes the view.
    void updateView();
    // Window points (of a window windowW x windowH points) -> output pixels.
    [[nodiscard]] virtual Transform windowToOutput(float windowW, float windowH) const;

protected:
    // `bleedPoints` is the visible width beyond 480 points on each side (px).
    // A canvas maps point (0, 0) to pixel (0, 0) at the content scale, without letterboxing.
    Renderer(SDL_Renderer* renderer, int contentScale, float bleedPoints, bool canvas = false);
    void applyClip();
    // Whether pictures can be drawn into memory now (no render target is set).
    [[nodiscard]] virtual bool drawsPicturesInMemory() const { return false; }
    // The memory pass under way: its pixels and their origin in output pixels.
    struct MemoryTarget {
        SDL_Surface* surface = nullptr;
        int originX = 0, originY = 0;
    };
    [[nodiscard]] const MemoryTarget* memoryTarget() const { return memory_.empty() ? nullptr : &memory_.back(); }
    // Whether the output holds `background` everywhere already (a backend that cleared the frame
    // while presenting the last one): beginFrame() then doesn't clear it again. Asked by every
    // beginFrame(), so an answer holds for one frame.
    [[nodiscard]] virtual bool takeClearedOutput(Color background) {
        (void)background;
        return false;
    }
    // A backend may draw a rotated or skewed quad itself (alpha 1..255); false: not handled.
    virtual bool blitAffine(const Texture& texture, const PixelRect* src, const RectF& dst, const Transform& t,
                            Color tint, int alpha) {
        (void)texture, (void)src, (void)dst, (void)t, (void)tint, (void)alpha;
        return false;
    }

    SDL_Renderer* renderer_;
    std::shared_ptr<char> life_ = std::make_shared<char>(0);
    int contentScale_;
    float bleed_;
    bool canvas_;
    int outW_ = 0, outH_ = 0;
    Transform view_;
    PixelRect visible_;
    std::vector<PixelRect> clips_;
    std::vector<MemoryTarget> memory_;
    bool memorySpoilt_ = false;
    const Texture* target_ = nullptr;
    std::vector<std::shared_ptr<Texture>> scratch_;
    std::unordered_map<std::string, std::shared_ptr<Texture>> cache_;
};

}  // namespace qe
