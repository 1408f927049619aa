#pragma once
// A cairo drawing surface measured in points: a picture of W x H points drawn at scale s has
// round(W*s) x round(H*s) pixels, and every drawing call works in points, so the same drawing
// function gives a crisp 1x and "@2x" picture. Blur radii and line widths are given in points too.
//
// Helpers (all in points):
//   roundedRect / starPath / polygonPath    paths
//   setLinear / setRadial                   gradient sources from colour stops
//   fillGlossyBox                           rounded box: gradient body, rim, top gloss
//   withShadow                              draws a shape and a soft drop shadow under it
//   drawText / textWidth                    bold lettering with gradient fill and outline
//   drawEmoji                               a colour emoji glyph centred on a point
#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

#include "content/common/color.h"
#include "content/common/fonts.h"

namespace content::common {

class Canvas {
public:
    Canvas(double widthPoints, double heightPoints, double scale);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    [[nodiscard]] cairo_t* cr() const { return cr_; }
    [[nodiscard]] cairo_surface_t* surface() const { return surface_; }
    [[nodiscard]] double width() const { return w_; }     // points
    [[nodiscard]] double height() const { return h_; }    // points
    [[nodiscard]] double scale() const { return scale_; }
    [[nodiscard]] int pixelWidth() const;
    [[nodiscard]] int pixelHeight() const;

private:
    double w_, h_, scale_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

struct Stop {
    double at;
    Color color;
};

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation = 0);
void polygonPath(cairo_t* cr, const std::vector<std::pair<double, double>>& pts);
void setColor(cairo_t* cr, Color c);
void setLinear(cairo_t* cr, double x0, double y0, double x1, double y1, const std::vector<Stop>& stops);
void setRadial(cairo_t* cr, double cx, double cy, double r0, double r1, const std::vector<Stop>& stops);

// A glossy rounded box: vertical gradient from `top` to `bottom`, a darker rim of `rim` points,
// and a white gloss over the upper half. `pressed` darkens the body and moves the gloss.
void fillGlossyBox(cairo_t* cr, double x, double y, double w, double h, double r, Color top, Color bottom,
                   double rim = 1.5, bool pressed = false);

// Draws `draw` twice: first as a blurred black silhouette moved by (dx, dy) at `alpha`, then as is.
void withShadow(Canvas& canvas, double dx, double dy, double blur, double alpha, const std::function<void(cairo_t*)>& draw);

enum class Align { Left, Center, Right };

struct TextStyle {
    Font font = Font::Title;
    double size = 20;                 // points
    std::vector<Stop> fill = {{0, Color::hex(0xFFFFFF)}};  // top-to-bottom gradient over the glyphs
    Color outline = Color::hex(0x000000, 0);                // alpha 0: no outline
    double outlineWidth = 0;          // points
    double shadow = 0;                // drop-shadow offset in points (0: none)
    Align align = Align::Center;
    double maxWidth = 0;              // shrink the size so the text fits (0: no limit)
};

// Draws one line of text with its baseline-independent vertical centre at y.
void drawText(Canvas& canvas, const std::string& text, double x, double y, const TextStyle& style);
[[nodiscard]] double textWidth(cairo_t* cr, const std::string& text, Font font, double size);

// Draws an emoji (UTF-8) so its box of `size` points is centred on (cx, cy).
void drawEmoji(cairo_t* cr, const std::string& emoji, double cx, double cy, double size);

}  // namespace content::common
