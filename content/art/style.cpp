/*
 * Builds the shared look from the canvas primitives: lettering, buttons, panels, backdrops and
 * small ornaments. The lettering helpers fill in a text style and hand it to drawText, while
 * buttons and panels paint their body through withShadow and then add text, an icon or light on
 * top. Nothing is kept between calls, so the result depends on the arguments, the state of the
 * cairo context and, for the backdrop, the random generator. Shapes are painted from back to
 * front, so the order of the steps decides what stays visible.
 */
#include "content/art/style.h"

#include <algorithm>
#include <cmath>

namespace content::art {

using namespace common;

// The quick drop between 0.45 and 0.55 reads as a horizon reflected in metal, and the lighter last
// stop lifts the lower edge again. Stops are fractions of whatever gradient line the caller sets.
std::vector<Stop> goldStops() {
    return {{0, Color::hex(0xFFF7C2)}, {0.45, Color::hex(0xFFD84A)}, {0.55, Color::hex(0xF0A81C)}, {1, Color::hex(0xFFE07A)}};
}
std::vector<Stop> silverStops() {
    return {{0, Color::hex(0xFFFFFF)}, {0.5, Color::hex(0xD8DCE4)}, {0.55, Color::hex(0xA8B0BC)}, {1, Color::hex(0xE8ECF2)}};
}

void title(Canvas& c, const std::string& text, double x, double y, double size, double maxWidth,
           const std::vector<Stop>& fill, Color outline, Font font) {
    TextStyle s;
    s.font = font;
    s.size = size;
    s.fill = fill;
    s.outline = outline;
    // Outline and shadow follow the requested size, with a floor of 1 so small titles keep an
    // edge: size 28 gives 2.52 and 1.96. When drawText shrinks the letters to fit maxWidth, these
    // two widths stay as set here.
    s.outlineWidth = std::max(1.0, size * 0.09);
    s.shadow = std::max(1.0, size * 0.07);
    s.maxWidth = maxWidth;
    drawText(c, text, x, y, s);
}

void label(Canvas& c, const std::string& text, double x, double y, double size, double maxWidth, Color fill) {
    TextStyle s;
    s.font = Font::Bold;
    s.size = size;
    // A single stop makes drawText use a flat colour instead of a gradient.
    s.fill = {{0, fill}};
    s.outline = Color::hex(0x000000, 0.75);
    s.outlineWidth = std::max(0.6, size * 0.08);
    s.maxWidth = maxWidth;
    drawText(c, text, x, y, s);
}

void pillButton(Canvas& c, const std::string& text, Color top, Color bottom, bool pressed, double textSize) {
    const double w = c.width(), h = c.height();
    // The margin is 6% of the shorter side and the radius is half of the remaining height, which
    // makes the ends full half circles. A 120 x 40 canvas gives m = 2.4, r = 17.6 and a box of
    // 115.2 x 35.2. The box starts only 0.6 m from the top, so 1.4 m is left below it for the
    // shadow.
    const double m = std::max(1.0, std::min(w, h) * 0.06);
    const double r = (h - 2 * m) / 2;
    withShadow(c, 0, pressed ? 0.5 : m * 0.6, m, 0.5, [&](cairo_t* cr) {
        fillGlossyBox(cr, m, m * 0.6, w - 2 * m, h - 2 * m, r, top, bottom, std::max(1.0, h * 0.04), pressed);
    });
    // With empty text the button stays blank, ready for a caller to draw on. A textSize of zero or
    // less picks 52% of the box height.
    if (!text.empty()) {
        const double size = textSize > 0 ? textSize : (h - 2 * m) * 0.52;
        TextStyle s;
        s.font = Font::Title;
        s.size = size;
        s.fill = {{0, Color::hex(0xFFFFFF)}, {1, Color::hex(0xFFF0B0)}};
        s.outline = bottom.shade(-0.6);
        s.outlineWidth = std::max(0.8, size * 0.1);
        s.shadow = size * 0.06;
        // Keeps half a radius free at each end, so long text shrinks before it runs into the round
        // ends.
        s.maxWidth = w - 2 * m - r;
        drawText(c, text, w / 2, h / 2 + (pressed ? 1 : 0) - m * 0.2, s);
    }
}

void roundButton(Canvas& c, Color top, Color bottom, bool pressed,
                 const std::function<void(cairo_t*, double, double, double)>& icon) {
    const double w = c.width(), h = c.height();
    // Leaves 7% of the shorter side, at least 1 point, around the circle. The glossy box below is
    // a square of side 2r with corner radius r, which is what makes it round.
    const double r = std::min(w, h) / 2 - std::max(1.0, std::min(w, h) * 0.07);
    const double cx = w / 2, cy = h / 2 - 0.5;
    withShadow(c, 0, pressed ? 0.3 : r * 0.08, r * 0.12, 0.5, [&](cairo_t* cr) {
        fillGlossyBox(cr, cx - r, cy - r, 2 * r, 2 * r, r, top, bottom, std::max(1.0, r * 0.1), pressed);
    });
    // The save and restore stop the icon's line width, caps and colour from leaking into later
    // drawing. They do not cover the current path, so an icon should end by filling or stroking
    // what it built.
    cairo_save(c.cr());
    icon(c.cr(), cx, cy + (pressed ? 0.5 : 0), r * 0.62);
    cairo_restore(c.cr());
}

// The origin must be the panel's top left corner and the current path must be empty, or the arc
// would be joined to it. Colour and line width are left changed for the caller.
void closeCross(cairo_t* cr, double w, bool ringed) {
    cairo_arc(cr, w - 22, 22, 11, 0, 2 * M_PI);
    setColor(cr, Color::hex(0xC0102A));
    if (ringed) {
        // Keeps the circle for the ring. The 2 point stroke straddles the edge, so the ringed
        // button reaches a radius of 12 instead of 11.
        cairo_fill_preserve(cr);
        setColor(cr, Color::hex(0xFFFFFF));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
        setColor(cr, Color::hex(0xFFFFFF));
    }
    cairo_move_to(cr, w - 27, 17);
    cairo_line_to(cr, w - 17, 27);
    cairo_move_to(cr, w - 17, 17);
    cairo_line_to(cr, w - 27, 27);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

void framedPanel(Canvas& c, double x, double y, double w, double h, double r, Color body) {
    // The rim is 3% of the shorter side, at least 3 points; a 300 x 200 panel gets 6. Shadow
    // offset and blur are taken from it, so the depth grows with the panel.
    const double rim = std::max(3.0, std::min(w, h) * 0.03);
    withShadow(c, 0, rim * 0.8, rim * 1.5, 0.55, [&](cairo_t* cr) {
        roundedRect(cr, x, y, w, h, r);
        setLinear(cr, x, y, x + w * 0.3, y + h, goldStops());
        cairo_fill(cr);
    });
    cairo_t* cr = c.cr();
    // The body covers the gold except for a band as wide as the rim. Taking the rim off the corner
    // radius keeps that band even around the corners, and the floor of 1 holds when the rim is
    // wider than r.
    roundedRect(cr, x + rim, y + rim, w - 2 * rim, h - 2 * rim, std::max(1.0, r - rim));
    setLinear(cr, 0, y, 0, y + h, {{0, body.shade(0.25)}, {0.5, body}, {1, body.shade(-0.55)}});
    cairo_fill_preserve(cr);
    setColor(cr, Color::hex(0x3A1A00, 0.8));
    cairo_set_line_width(cr, std::max(0.8, rim * 0.3));
    cairo_stroke(cr);
    // soft top light inside the panel
    cairo_save(cr);
    // The stroke above consumed the path, so it is built again to clip the light to the body.
    // Without the restore at the end, later drawing on this canvas would stay clipped too.
    roundedRect(cr, x + rim, y + rim, w - 2 * rim, h - 2 * rim, std::max(1.0, r - rim));
    cairo_clip(cr);
    setRadial(cr, x + w / 2, y, 0, w * 0.6, {{0, Color::hex(0xFFFFFF, 0.22)}, {1, Color::hex(0xFFFFFF, 0)}});
    cairo_paint(cr);
    cairo_restore(cr);
}

void raysPath(cairo_t* cr, double cx, double cy, double radius, int count, double turn) {
    for (int i = 0; i < count; ++i) {
        // Each wedge takes half of its share of the circle, so rays and gaps are equally wide: 24
        // rays are 7.5 degrees each, repeating every 15. Only the path is added here, and the
        // caller fills it.
        const double a0 = turn + 2 * M_PI * i / count, a1 = a0 + M_PI / count;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + radius * std::cos(a0), cy + radius * std::sin(a0));
        cairo_line_to(cr, cx + radius * std::cos(a1), cy + radius * std::sin(a1));
        cairo_close_path(cr);
    }
}

void casinoBackdrop(Canvas& c, Rng& rng, Color inner, Color outer, bool rays) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    setRadial(cr, w / 2, h * 0.45, 0, std::hypot(w, h) * 0.6, {{0, inner}, {1, outer}});
    cairo_paint(cr);
    if (rays) {
        // The radius is the full diagonal, so the rays run past every corner. The random turn is
        // drawn only when rays are on, so the flag also changes which numbers the sparkles get
        // from the same seed.
        raysPath(cr, w / 2, h * 0.45, std::hypot(w, h), 24, rng.range(0, 1));
        setRadial(cr, w / 2, h * 0.45, 0, w * 0.7, {{0, Color::hex(0xFFFFFF, 0.16)}, {1, Color::hex(0xFFFFFF, 0)}});
        cairo_fill(cr);
    }
    for (int i = 0; i < 40; ++i) sparkle(cr, rng.range(0, w), rng.range(0, h), rng.range(2, 7), rng.range(0.2, 0.8));
    // The vignette comes last, so it also dims the sparkles near the edges. At 480 x 320 it is
    // clear within 144 points of the centre and reaches about 0.39 black in the corners.
    setRadial(cr, w / 2, h / 2, std::min(w, h) * 0.45, std::hypot(w, h) * 0.6,
              {{0, Color::hex(0x000000, 0)}, {1, Color::hex(0x000000, 0.55)}});
    cairo_paint(cr);
}

// A round glow lies under a thin four-pointed star whose tips pass the glow: size 5 gives a glow
// radius of 5, tips at 7 and a waist of 0.75. The graphics state is restored, so callers can use
// it between their own steps.
void sparkle(cairo_t* cr, double x, double y, double size, double alpha) {
    cairo_save(cr);
    setRadial(cr, x, y, 0, size, {{0, Color::hex(0xFFFFFF, alpha)}, {0.4, Color::hex(0xFFF4C0, alpha * 0.5)}, {1, Color::hex(0xFFFFFF, 0)}});
    cairo_arc(cr, x, y, size, 0, 2 * M_PI);
    cairo_fill(cr);
    starPath(cr, x, y, size * 1.4, size * 0.15, 4);
    cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    cairo_fill(cr);
    cairo_restore(cr);
}

void gem(cairo_t* cr, double cx, double cy, double size, Color color) {
    // a brilliant-cut gem seen from the side: crown on top, pavilion below, facets lit
    const double w = size * 0.5, top = cy - size * 0.32, girdle = cy - size * 0.08, bottom = cy + size * 0.42;
    cairo_save(cr);
    polygonPath(cr, {{cx - w * 0.55, top}, {cx + w * 0.55, top}, {cx + w, girdle}, {cx, bottom}, {cx - w, girdle}});
    setLinear(cr, cx - w, top, cx + w, bottom, {{0, color.shade(0.5)}, {0.5, color}, {1, color.shade(-0.5)}});
    cairo_fill_preserve(cr);
    setColor(cr, color.shade(-0.7));
    cairo_set_line_width(cr, size * 0.03);
    cairo_stroke(cr);
    // facets
    cairo_set_line_width(cr, size * 0.015);
    setColor(cr, Color::hex(0xFFFFFF, 0.5));
    // The facet lines are gathered as one path and stroked once: the widest line, the zigzag above
    // it and the V down to the point.
    cairo_move_to(cr, cx - w, girdle); cairo_line_to(cr, cx + w, girdle);
    cairo_move_to(cr, cx - w * 0.55, top); cairo_line_to(cr, cx - w * 0.25, girdle); cairo_line_to(cr, cx, top);
    cairo_line_to(cr, cx + w * 0.25, girdle); cairo_line_to(cr, cx + w * 0.55, top);
    cairo_move_to(cr, cx - w * 0.25, girdle); cairo_line_to(cr, cx, bottom); cairo_line_to(cr, cx + w * 0.25, girdle);
    cairo_stroke(cr);
    polygonPath(cr, {{cx - w * 0.5, top + size * 0.02}, {cx - w * 0.1, top + size * 0.02}, {cx - w * 0.3, girdle}});
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    cairo_fill(cr);
    cairo_restore(cr);
    sparkle(cr, cx + w * 0.35, top + size * 0.05, size * 0.12, 0.9);
}

void coin(cairo_t* cr, double cx, double cy, double radius) {
    cairo_save(cr);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    setLinear(cr, cx - radius, cy - radius, cx + radius, cy + radius, {{0, Color::hex(0xFFF2A0)}, {0.5, Color::hex(0xF2B705)}, {1, Color::hex(0xA86A00)}});
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, radius * 0.78, 0, 2 * M_PI);
    // This gradient runs the opposite way to the outer disc's, which makes the inner face look
    // sunk below the rim.
    setLinear(cr, cx + radius, cy + radius, cx - radius, cy - radius, {{0, Color::hex(0xFFE680)}, {1, Color::hex(0xC88A00)}});
    cairo_fill(cr);
    cairo_set_font_face(cr, fontFace(Font::Bold));
    cairo_set_font_size(cr, radius * 1.1);
    cairo_text_extents_t e;
    cairo_text_extents(cr, "$", &e);
    // Centres the visible ink of the sign. The bearings are subtracted because the ink does not
    // start exactly at the pen position.
    cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
    cairo_set_source_rgba(cr, 0.55, 0.33, 0, 0.9);
    cairo_show_text(cr, "$");
    cairo_restore(cr);
}

void starShape(cairo_t* cr, double cx, double cy, double radius, Color color) {
    cairo_save(cr);
    starPath(cr, cx, cy, radius, radius * 0.45, 5);
    // The bright centre sits 0.3 of the radius above the middle, so the star looks lit from above.
    // The round joins below keep the outline from growing spikes at the tips.
    setRadial(cr, cx, cy - radius * 0.3, 0, radius * 1.2, {{0, color.shade(0.7)}, {0.6, color}, {1, color.shade(-0.4)}});
    cairo_fill_preserve(cr);
    setColor(cr, color.shade(-0.6));
    cairo_set_line_width(cr, radius * 0.08);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_restore(cr);
}

}  // namespace content::art
