#pragma once
// A text in one font file and size, filled with a colour or a two-colour gradient. The picture
// is made when the text, font or fill changes (never per frame), at the content scale.
#include <string>

#include "engine/display/display_object.h"
#include "engine/display/surface_texture.h"
#include "engine/render/color.h"

namespace qe {

enum class TextAlign { Left, Center, Right };

struct TextOptions {
    std::string text;
    std::string font;      // font file; relative paths are in the assets folder
    float size = 16;       // points
    Fill fill = Color{};   // white by default
    TextAlign align = TextAlign::Left;  // lines within the text's box
    float wrapWidth = 0;   // points; 0: break only at "\n"
};

class Text : public DisplayObject {
public:
    explicit Text(TextOptions options);

    void setText(const std::string& text);
    void setFill(const Fill& fill);
    void setSize(float size);
    void setFont(const std::string& font);
    void setAlign(TextAlign align);

    [[nodiscard]] const std::string& text() const { return o_.text; }
    [[nodiscard]] const Fill& fill() const { return o_.fill; }
    [[nodiscard]] float size() const { return o_.size; }
    [[nodiscard]] TextAlign align() const { return o_.align; }
    // Measured box in points.
    [[nodiscard]] float width() const { return width_; }
    [[nodiscard]] float height() const { return height_; }

    [[nodiscard]] bool localBounds(RectF& out) const override {
        out = anchoredBox(width_, height_);
        return true;
    }

protected:
    void drawContent(Renderer& renderer, const Transform& t) const override;

private:
    void render();
    TextOptions o_;
    float width_ = 0, height_ = 0;
    int scale_ = 1;
    SurfaceTexture picture_;
};

}  // namespace qe
