// The autoplay menu: the arrow on the spin button that opens it, the badge with the spins
// left, the menu's title, the chips of the spin counts, the arrows of the stop rules and START.
#include "content/art/style.h"

namespace content::art {

using namespace common;

namespace {

// A small pill with a gold rim; `on` fills it gold, otherwise dark purple.
void chip(Canvas& c, bool on) {
    const double w = c.width(), h = c.height();
    cairo_t* cr = c.cr();
    withShadow(c, 0, 0.8, 1.2, 0.45, [&](cairo_t* k) {
        roundedRect(k, 1, 1, w - 2, h - 3, (h - 3) / 2);
        setLinear(k, 0, 0, 0, h, goldStops());
        cairo_fill(k);
    });
    roundedRect(cr, 2.5, 2.5, w - 5, h - 6, (h - 6) / 2);
    if (on)
        setLinear(cr, 0, 2.5, 0, h - 3, {{0, Color::hex(0xFFE680)}, {0.5, palette::orange}, {1, Color::hex(0xB25A00)}});
    else setLinear(cr, 0, 2.5, 0, h - 3, {{0, Color::hex(0x2A0844)}, {1, Color::hex(0x5A1E84)}});
    cairo_fill(cr);
}

// A triangle pointing left (-1), right (1) or up (0), centred at (cx, cy).
void triangle(cairo_t* cr, double cx, double cy, double r, int direction) {
    if (direction == 0) {
        cairo_move_to(cr, cx - r, cy + r * 0.55);
        cairo_line_to(cr, cx + r, cy + r * 0.55);
        cairo_line_to(cr, cx, cy - r * 0.65);
    } else {
        cairo_move_to(cr, cx + direction * r * 0.75, cy);
        cairo_line_to(cr, cx - direction * r * 0.5, cy - r);
        cairo_line_to(cr, cx - direction * r * 0.5, cy + r);
    }
    cairo_close_path(cr);
}

}  // namespace

void addAutoplayMenu(Registry& r) {
    for (bool pressed : {false, true}) {
        const std::string suffix = pressed ? "-over.png" : ".png";
        // The tab on the spin button: gold rim, dark body, a white arrow up (the menu opens).
        r["autoplay_arrow" + suffix] = [pressed](Canvas& c, Rng&) {
            const double w = c.width(), h = c.height();
            withShadow(c, 0, pressed ? 0.3 : 0.9, 1.2, 0.5, [&](cairo_t* k) {
                roundedRect(k, 1, 1, w - 2, h - 2.5, 5);
                setLinear(k, 0, 0, 0, h, goldStops());
                cairo_fill(k);
            });
            roundedRect(c.cr(), 2.5, 2.5, w - 5, h - 5.5, 3.8);
            const Color body = pressed ? Color::hex(0x6A2A9A) : Color::hex(0x3A0D5A);
            setLinear(c.cr(), 0, 2.5, 0, h - 3, {{0, body.shade(0.25)}, {1, body.shade(-0.3)}});
            cairo_fill(c.cr());
            triangle(c.cr(), w / 2, h / 2 - 0.5 + (pressed ? 0.5 : 0), h * 0.26, 0);
            cairo_set_source_rgb(c.cr(), 1, 1, 1);
            cairo_fill(c.cr());
        };
        for (int direction : {-1, 1}) {
            r[std::string(direction < 0 ? "autoplay_less" : "autoplay_more") + suffix] = [pressed, direction](Canvas& c,
                                                                                                              Rng&) {
                roundButton(c, Color::hex(0xFFD77A), Color::hex(0xC26A00), pressed,
                            [direction](cairo_t* cr, double cx, double cy, double rr) {
                                triangle(cr, cx, cy, rr * 0.8, direction);
                                cairo_set_source_rgb(cr, 1, 1, 1);
                                cairo_fill(cr);
                            });
            };
        }
        r["autoplay_start" + suffix] = [pressed](Canvas& c, Rng&) {
            pillButton(c, "START", Color::hex(0x9CFF5A), Color::hex(0x138A12), pressed);
        };
    }
    r["autoplay_badge.png"] = [](Canvas& c, Rng&) {
        const double w = c.width(), h = c.height();
        roundedRect(c.cr(), 0.75, 0.75, w - 1.5, h - 1.5, (h - 1.5) / 2);
        setLinear(c.cr(), 0, 0, 0, h, {{0, Color::hex(0x5A1E84)}, {1, Color::hex(0x1E0633)}});
        cairo_fill_preserve(c.cr());
        setLinear(c.cr(), 0, 0, 0, h, goldStops());
        cairo_set_line_width(c.cr(), 1.2);
        cairo_stroke(c.cr());
    };
    r["autoplay_title.png"] = [](Canvas& c, Rng&) {
        title(c, "AUTOPLAY", c.width() / 2, c.height() / 2, 24, c.width() - 6);
    };
    r["autoplay_chip.png"] = [](Canvas& c, Rng&) { chip(c, false); };
    r["autoplay_chip-on.png"] = [](Canvas& c, Rng&) { chip(c, true); };
    r["autoplay_chip-wide.png"] = [](Canvas& c, Rng&) { chip(c, false); };
    r["autoplay_chip-wide-on.png"] = [](Canvas& c, Rng&) { chip(c, true); };
}

}  // namespace content::art
