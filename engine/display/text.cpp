/*
 * Renders a string with SDL_ttf into an in-memory picture, which drawContent() then draws as a
 * texture. Each setter stores its option and calls render(), which replaces the picture and the
 * measured size together. Open fonts are cached and shared between Text objects, so settings kept
 * in a font must be set again before each use. The colour is baked into the pixels; a gradient's
 * alpha is too, while a plain fill's alpha is applied at draw time.
 */
#include "engine/display/text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <map>
#include <set>

#include "engine/core/log.h"
#include "engine/display/resources.h"
#include "engine/render/renderer.h"

namespace qe {
namespace {

// Open fonts by (file, pixel size) for the life of the process; closed (and SDL_ttf shut
// down) when the process ends.
struct FontCache {
    bool ready = TTF_WasInit() || TTF_Init() == 0;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts;
    std::set<std::string> reported;
    ~FontCache() {
        // Fonts must be closed while SDL_ttf is still running, so this comes before TTF_Quit().
        for (auto& [key, f] : fonts) TTF_CloseFont(f);
        if (ready) TTF_Quit();
    }
};

TTF_Font* openFont(const std::string& path, int pixelSize) {
    static FontCache cache;
    if (!cache.ready) return nullptr;
    auto key = std::make_pair(path, pixelSize);
    if (auto it = cache.fonts.find(key); it != cache.fonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
    // insert() reports true only the first time, so a bad path is logged once, whatever the size.
    // The failure itself is not cached, and the next call tries again.
    if (!f && cache.reported.insert(path).second)
        log::warn("text: cannot open font \"" + path + "\": " + TTF_GetError());
    if (f) cache.fonts.emplace(key, f);
    return f;
}

// t runs from 0 (all a) to 1 (all b): mix(10, 20, 0.25) is 12.5, rounded to 13.
Uint8 mix(Uint8 a, Uint8 b, float t) { return static_cast<Uint8>(std::lround(a + (b - a) * t)); }

void applyGradient(SDL_Surface* s, const Gradient& g) {
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        Uint8* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            float t = 0;
            switch (g.direction) {
                // With 5 rows, row 1 gets 1 / 4 = 0.25 and the last row exactly 1. A single row
                // would divide by zero, so it takes 0.
                case GradientDirection::Down: t = s->h > 1 ? static_cast<float>(y) / (s->h - 1) : 0; break;
                case GradientDirection::Up: t = s->h > 1 ? 1 - static_cast<float>(y) / (s->h - 1) : 0; break;
                case GradientDirection::Right: t = s->w > 1 ? static_cast<float>(x) / (s->w - 1) : 0; break;
                case GradientDirection::Left: t = s->w > 1 ? 1 - static_cast<float>(x) / (s->w - 1) : 0; break;
            }
            Uint8* p = row + x * 4;
            p[0] = mix(g.color1.r, g.color2.r, t);
            p[1] = mix(g.color1.g, g.color2.g, t);
            p[2] = mix(g.color1.b, g.color2.b, t);
            // The glyph's own alpha holds its smooth edges, so the gradient's alpha scales it: 128
            // with 128 gives 16384 / 255 = 64.
            p[3] = static_cast<Uint8>(p[3] * mix(g.color1.a, g.color2.a, t) / 255);
        }
    }
    SDL_UnlockSurface(s);
}

}  // namespace

Text::Text(TextOptions options) : o_(std::move(options)) { render(); }

void Text::setText(const std::string& text) {
    if (text == o_.text) return;
    o_.text = text;
    render();
}
void Text::setFill(const Fill& fill) {
    if (fill == o_.fill) return;
    o_.fill = fill;
    render();
}
void Text::setSize(float size) {
    if (size == o_.size) return;
    o_.size = size;
    render();
}
void Text::setFont(const std::string& font) {
    o_.font = font;
    render();
}
void Text::setAlign(TextAlign align) {
    if (align == o_.align) return;
    o_.align = align;
    render();
}

void Text::render() {
    scale_ = std::max(1, resources().contentScale);
    int px = std::max(1, static_cast<int>(std::lround(o_.size * scale_)));
    TTF_Font* font = openFont(resolveAssetPath(o_.font), px);
    if (!font) font = openFont(resources().fallbackFont, px);
    // Cleared first, so no early return below can leave the size or picture of the previous text.
    width_ = height_ = 0;
    picture_.set(nullptr);
    if (!font) return;
    if (o_.text.empty()) {
        // An empty text has no width but keeps the height of its font.
        height_ = static_cast<float>(TTF_FontHeight(font)) / scale_;
        return;
    }
    // The cached font may still carry the alignment of another Text.
    TTF_SetFontWrappedAlign(font, o_.align == TextAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                  : o_.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                 : TTF_WRAPPED_ALIGN_LEFT);
    SDL_Color ink = o_.fill.isGradient ? SDL_Color{255, 255, 255, 255}
                                       : SDL_Color{o_.fill.color.r, o_.fill.color.g, o_.fill.color.b, 255};
    Uint32 wrap = o_.wrapWidth > 0 ? static_cast<Uint32>(std::lround(o_.wrapWidth * scale_)) : 0;
    SDL_Surface* raw = TTF_RenderUTF8_Blended_Wrapped(font, o_.text.c_str(), ink, wrap);
    if (!raw) return;
    // applyGradient() writes four bytes to a pixel in the order R, G, B, A, so the surface must
    // have that layout.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!rgba) return;
    if (o_.fill.isGradient) applyGradient(rgba, o_.fill.gradient);
    width_ = static_cast<float>(rgba->w) / scale_;
    height_ = static_cast<float>(rgba->h) / scale_;
    picture_.set(SharedSurface(rgba, SurfaceDeleter{}));
}

void Text::drawContent(Renderer& renderer, const Transform& t) const {
    Texture* tex = picture_.texture(renderer);
    if (!tex) return;
    Color tint;
    if (!o_.fill.isGradient) tint.a = o_.fill.color.a;
    renderer.drawTexture(*tex, nullptr, anchoredBox(width_, height_), t, tint);
}

}  // namespace qe
