/*
 * Wraps a cairo image surface so that pictures are drawn in points at a chosen pixel scale, and
 * supplies the paths, gradients, glossy boxes, shadows and text drawn on it. Path helpers only add
 * to the current path, source helpers only set the paint, and the caller then fills or strokes.
 * The larger helpers combine these and restore the graphics state when done. Shadows work in two
 * rounds: the shape is drawn into an alpha mask that is blurred and painted, then drawn again in
 * colour on top.
 */
#include "content/common/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace content::common {

Canvas::Canvas(double widthPoints, double heightPoints, double scale)
    : w_(widthPoints), h_(heightPoints), scale_(scale) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth(), pixelHeight());
    cr_ = cairo_create(surface_);
    // The factors reduce to pixels divided by points, so the rounded bitmap is covered exactly. A
    // width of 33.3 at scale 2 gives 67 pixels and a factor of about 2.012. Width, height and
    // scale must not be zero.
    cairo_scale(cr_, scale_ * pixelWidth() / (w_ * scale_), scale_ * pixelHeight() / (h_ * scale_));
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_BEST);
}

Canvas::~Canvas() {
    // The canvas owns both the context and the surface and releases each once.
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

// Rounds to whole pixels but never below 1, so a tiny picture still gets a usable surface.
int Canvas::pixelWidth() const { return std::max(1, static_cast<int>(std::lround(w_ * scale_))); }
int Canvas::pixelHeight() const { return std::max(1, static_cast<int>(std::lround(h_ * scale_))); }

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Limits the radius to half the shorter side, so opposite corners cannot overlap: a box 20
    // high with r = 50 gets 10, a pill shape.
    r = std::min({r, w / 2, h / 2});
    // Starts a separate sub-path, otherwise the first arc would be joined by a line to the current
    // point.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Vertices alternate between the outer and inner radius, starting straight up when
        // rotation is 0. Five points give ten vertices, 36 degrees apart.
        const double a = rotation - M_PI / 2 + i * M_PI / points;
        const double r = (i % 2 == 0) ? outer : inner;
        if (i == 0) cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void polygonPath(cairo_t* cr, const std::vector<std::pair<double, double>>& pts) {
    cairo_new_sub_path(cr);
    for (std::size_t i = 0; i < pts.size(); ++i) {
        if (i == 0) cairo_move_to(cr, pts[i].first, pts[i].second);
        else cairo_line_to(cr, pts[i].first, pts[i].second);
    }
    cairo_close_path(cr);
}

void setColor(cairo_t* cr, Color c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

static void addStops(cairo_pattern_t* p, const std::vector<Stop>& stops) {
    for (const auto& s : stops) cairo_pattern_add_color_stop_rgba(p, s.at, s.color.r, s.color.g, s.color.b, s.color.a);
}

void setLinear(cairo_t* cr, double x0, double y0, double x1, double y1, const std::vector<Stop>& stops) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    addStops(p, stops);
    cairo_set_source(cr, p);
    // The context holds its own reference to the pattern, so ours can be dropped at once.
    cairo_pattern_destroy(p);
}

void setRadial(cairo_t* cr, double cx, double cy, double r0, double r1, const std::vector<Stop>& stops) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, r0, cx, cy, r1);
    addStops(p, stops);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

void fillGlossyBox(cairo_t* cr, double x, double y, double w, double h, double r, Color top, Color bottom,
                   double rim, bool pressed) {
    if (pressed) {
        top = top.shade(-0.25);
        bottom = bottom.shade(-0.25);
    }
    cairo_save(cr);
    roundedRect(cr, x, y, w, h, r);
    // The dark box is painted at full size and the face is laid over it inset by rim, so what
    // remains visible is the dark edge.
    setLinear(cr, 0, y, 0, y + h, {{0, bottom.shade(-0.45)}, {1, bottom.shade(-0.6)}});
    cairo_fill(cr);
    roundedRect(cr, x + rim, y + rim, w - 2 * rim, h - 2 * rim, std::max(0.0, r - rim));
    setLinear(cr, 0, y, 0, y + h, {{0, top}, {0.55, top.shade(-0.1)}, {1, bottom}});
    // The path is kept because the clip on the next line uses it. The gloss and glow then stay
    // inside the face until the restore.
    cairo_fill_preserve(cr);
    cairo_clip(cr);
    // gloss: a soft white band over the upper half
    const double gy = pressed ? y + h * 0.12 : y + rim;
    roundedRect(cr, x + rim + w * 0.03, gy, w - 2 * rim - w * 0.06, h * 0.46, std::max(0.0, r - rim));
    setLinear(cr, 0, gy, 0, gy + h * 0.46,
              {{0, Color::hex(0xFFFFFF, pressed ? 0.35 : 0.65)}, {1, Color::hex(0xFFFFFF, 0.05)}});
    cairo_fill(cr);
    // bottom inner glow
    setLinear(cr, 0, y + h * 0.7, 0, y + h, {{0, Color::hex(0xFFFFFF, 0)}, {1, Color::hex(0xFFFFFF, 0.25)}});
    // Paints the whole face, but the gradient is fully transparent down to 70% of the height, so
    // only the lower part brightens.
    cairo_paint(cr);
    cairo_restore(cr);
}

// Three box blurs approximate a gaussian; works on the alpha of an A8 surface.
static void blurAlpha(cairo_surface_t* s, int radius) {
    // A radius below 1 leaves the mask sharp.
    if (radius < 1) return;
    // Cairo must finish pending drawing before the bytes are touched directly, and must be told of
    // the change afterwards with the mark_dirty call.
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    // One line of scratch space, long enough for a row or a column. Results wait here because the
    // moving window still needs the unblurred values of the line.
    std::vector<unsigned char> tmp(static_cast<std::size_t>(std::max(w, h)));
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {  // horizontal
            unsigned char* row = data + y * stride;
            int sum = 0;
            for (int x = -radius; x <= radius; ++x) sum += row[std::clamp(x, 0, w - 1)];
            for (int x = 0; x < w; ++x) {
                tmp[static_cast<std::size_t>(x)] = static_cast<unsigned char>(sum / (2 * radius + 1));
                // Slides the window by adding the pixel that enters and dropping the one that
                // leaves, so the cost per pixel does not grow with the radius. With radius 2 the
                // window at x = 10 covers 8 to 12; the next step adds 13 and drops 8. Indexes are
                // held at the border, which repeats the edge pixels.
                sum += row[std::min(x + radius + 1, w - 1)] - row[std::max(x - radius, 0)];
            }
            std::memcpy(row, tmp.data(), static_cast<std::size_t>(w));
        }
        for (int x = 0; x < w; ++x) {  // vertical
            int sum = 0;
            for (int y = -radius; y <= radius; ++y) sum += data[std::clamp(y, 0, h - 1) * stride + x];
            for (int y = 0; y < h; ++y) {
                tmp[static_cast<std::size_t>(y)] = static_cast<unsigned char>(sum / (2 * radius + 1));
                sum += data[std::min(y + radius + 1, h - 1) * stride + x] - data[std::max(y - radius, 0) * stride + x];
            }
            for (int y = 0; y < h; ++y) data[y * stride + x] = tmp[static_cast<std::size_t>(y)];
        }
    }
    cairo_surface_mark_dirty(s);
}

// The draw callback runs twice, first for the mask and then for the picture, so it must draw the
// same shape both times. Drawing random numbers inside it would make the shadow differ from the
// shape.
void withShadow(Canvas& canvas, double dx, double dy, double blur, double alpha, const std::function<void(cairo_t*)>& draw) {
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, canvas.pixelWidth(), canvas.pixelHeight());
    cairo_t* mc = cairo_create(mask);
    cairo_matrix_t m;
    cairo_get_matrix(canvas.cr(), &m);
    // The mask takes over the canvas transform, so the offset that follows is in the same units as
    // the drawing.
    cairo_set_matrix(mc, &m);
    cairo_translate(mc, dx, dy);
    draw(mc);
    cairo_destroy(mc);
    // Converts the blur from points to pixels and halves it for the box radius: a blur of 3 at
    // scale 2 gives 3 pixels.
    blurAlpha(mask, static_cast<int>(std::lround(blur * canvas.scale() / 2)));
    cairo_t* cr = canvas.cr();
    cairo_save(cr);
    // The mask is already in pixels, so the point scale must be off while it is painted.
    cairo_identity_matrix(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, alpha);
    cairo_mask_surface(cr, mask, 0, 0);
    cairo_restore(cr);
    cairo_surface_destroy(mask);
    cairo_save(cr);
    draw(cr);
    cairo_restore(cr);
}

static void selectFont(cairo_t* cr, Font font, double size) {
    // If the font has no face, the context keeps the one it already had.
    if (cairo_font_face_t* f = fontFace(font)) cairo_set_font_face(cr, f);
    cairo_set_font_size(cr, size);
}

double textWidth(cairo_t* cr, const std::string& text, Font font, double size) {
    cairo_save(cr);
    selectFont(cr, font, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    cairo_restore(cr);
    // Returns the advance, which includes the space around the glyphs, and not the width of the
    // ink.
    return e.x_advance;
}

void drawText(Canvas& canvas, const std::string& text, double x, double y, const TextStyle& style) {
    cairo_t* cr = canvas.cr();
    double size = style.size;
    if (style.maxWidth > 0) {
        // The outline counts on both sides. Text that measures 200 with a limit of 150 goes from
        // size 20 to 15. The text is only ever made smaller, and a maxWidth of 0 means no limit.
        const double w = textWidth(cr, text, style.font, size) + 2 * style.outlineWidth;
        if (w > style.maxWidth) size *= style.maxWidth / w;
    }
    cairo_save(cr);
    selectFont(cr, style.font, size);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    cairo_text_extents_t te;
    cairo_text_extents(cr, text.c_str(), &te);
    double left = x;
    if (style.align == Align::Center) left = x - te.x_advance / 2;
    if (style.align == Align::Right) left = x - te.x_advance;
    // Moves the baseline below y so that the letters look centred on it: with ascent 20 and
    // descent 5 it lies 6.9 lower.
    const double baseline = y + (fe.ascent - fe.descent) / 2 * 0.92;
    // Rebuilds the text path on demand, because the final fill of the shadow consumes it and the
    // lettering needs it again at its own place.
    auto path = [&](cairo_t* c) {
        selectFont(c, style.font, size);
        cairo_move_to(c, left, baseline);
        cairo_text_path(c, text.c_str());
    };
    if (style.shadow > 0) {
        cairo_save(cr);
        cairo_translate(cr, style.shadow * 0.5, style.shadow);
        path(cr);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
        if (style.outlineWidth > 0) {
            cairo_set_line_width(cr, style.outlineWidth * 2);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke_preserve(cr);
        }
        cairo_fill(cr);
        cairo_restore(cr);
    }
    path(cr);
    if (style.outlineWidth > 0 && style.outline.a > 0) {
        setColor(cr, style.outline);
        // A stroke is centred on the letter's edge, so twice the width is needed to show
        // outlineWidth outside. The inner half is covered by the fill, which must therefore come
        // after it.
        cairo_set_line_width(cr, style.outlineWidth * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    // The gradient spans roughly the height of the capitals instead of the whole line, so all its
    // colours show up in the letters.
    const double top = baseline - fe.ascent * 0.8, bottom = baseline + fe.descent * 0.3;
    if (style.fill.size() == 1) setColor(cr, style.fill[0].color);
    else setLinear(cr, 0, top, 0, bottom, style.fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawEmoji(cairo_t* cr, const std::string& emoji, double cx, double cy, double size) {
    cairo_font_face_t* face = fontFace(Font::Emoji);
    // Without an emoji font nothing is drawn.
    if (!face) return;
    cairo_save(cr);
    cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, emoji.c_str(), &e);
    cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
    // Shows the glyphs directly, since turning them into a path as drawText does would lose their
    // colours.
    cairo_show_text(cr, emoji.c_str());
    cairo_restore(cr);
}

}  // namespace content::common
