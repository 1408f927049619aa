// Full-screen pictures: splash screens, the bonus tutorial and the backgrounds of the gamble and
// bonus games (each with its own colour so the games are told apart at a glance).
#include <cmath>

#include "content/art/style.h"

namespace content::art {

using namespace common;

namespace {

// Builds one closed outline from the bottom left corner, building by building, and fills it once.
// Widths are drawn from 18 to 46 until x reaches w, so the last building may run past the right
// edge, where the canvas cuts it off. The number of draws taken from rng depends on w and on the
// spires, so a change here shifts what later drawing with the same rng gets.
void skyline(cairo_t* cr, Rng& rng, double w, double h, Color color) {
    cairo_move_to(cr, 0, h);
    double x = 0;
    while (x < w) {
        const double bw = rng.range(18, 46), bh = rng.range(30, 120);
        cairo_line_to(cr, x, h - bh);
        // The tip stands 15 to 40 above the roof and over its middle, so with the tallest building
        // of 120 the outline reaches at most 160 above the bottom.
        if (rng.chance(0.25)) {  // a spire
            cairo_line_to(cr, x + bw / 2, h - bh - rng.range(15, 40));
        }
        cairo_line_to(cr, x + bw, h - bh);
        x += bw;
    }
    // x is at or beyond w here, so this line back down to the corner stays outside the visible
    // area.
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    setColor(cr, color);
    cairo_fill(cr);
}

// Works from back to front: the backdrop covers the canvas, the half-transparent skyline darkens
// it, and the lettering comes last to stay readable. The three gems sit at w/2 - 60, w/2 and w/2 +
// 60, with the ruby in the middle.
void splash(Canvas& c, Rng& rng, bool vegas) {
    const double w = c.width(), h = c.height();
    casinoBackdrop(c, rng, vegas ? Color::hex(0xC0204A) : Color::hex(0x7A2AB0), vegas ? Color::hex(0x1A0008) : Color::hex(0x12021E));
    skyline(c.cr(), rng, w, h, Color::hex(0x000000, 0.55));
    title(c, "QUELLARO", w / 2, h * 0.36, 74, w - 80);
    title(c, vegas ? "Las Vegas" : "Slots", w / 2, h * 0.36 + 60, 40, w - 200, silverStops(), Color::hex(0x202040), Font::Script);
    for (int i = 0; i < 3; ++i) gem(c.cr(), w / 2 - 60 + i * 60, h * 0.36 - 64, 28, i == 1 ? palette::ruby : Color::hex(0x20A0FF));
}

// Shared base of the game backgrounds. It covers the whole canvas, so a caller must add its own
// titles after this call. An empty caption leaves the bottom band without text.
void gameBackground(Canvas& c, Rng& rng, Color inner, Color outer, const std::string& caption) {
    casinoBackdrop(c, rng, inner, outer);
    cairo_t* cr = c.cr();
    // a felt table edge at the bottom
    cairo_rectangle(cr, 0, c.height() - 34, c.width(), 34);
    setLinear(cr, 0, c.height() - 34, 0, c.height(), {{0, Color::hex(0x000000, 0.1)}, {1, Color::hex(0x000000, 0.6)}});
    cairo_fill(cr);
    // The gold strip runs from 35 to 33 above the bottom and so straddles the band's upper edge at
    // 34. It is drawn after the band so that the band's shade does not dull it.
    cairo_rectangle(cr, 0, c.height() - 35, c.width(), 2);
    setLinear(cr, 0, 0, c.width(), 0, goldStops());
    cairo_fill(cr);
    if (!caption.empty()) {
        TextStyle s;
        s.font = Font::Script;
        s.size = 22;
        s.fill = {{0, Color::hex(0xFFFFFF, 0.18)}};
        drawText(c, caption, c.width() / 2, c.height() - 17, s);
    }
}

}  // namespace

void addBackgrounds(Registry& r) {
    r["loading_bg.png"] = [](Canvas& c, Rng& rng) { splash(c, rng, false); };
    r["loading_bg_vegas.png"] = [](Canvas& c, Rng& rng) { splash(c, rng, true); };
    r["tutorial_bonus.png"] = [](Canvas& c, Rng&) {
        // a speech bubble at the right pointing up to the bonus bar, the rest clear
        const double w = c.width();
        // The panel spans w - 250 to w - 24, which puts its middle at w - 137, the x used by the
        // three text lines below. Move them together.
        framedPanel(c, w - 250, 95, 226, 120, 18, palette::blue.shade(-0.4));
        cairo_t* cr = c.cr();
        // The tail's base at y 98 lies 3 below the panel's top at 95, so the two overlap and no
        // gap shows between them.
        polygonPath(cr, {{w - 80, 98}, {w - 50, 60}, {w - 50, 98}});
        setLinear(cr, 0, 60, 0, 98, goldStops());
        cairo_fill(cr);
        title(c, "FREE BONUS!", w - 137, 124, 22, 200);
        label(c, "Tap the chest to collect", w - 137, 158, 12, 200);
        label(c, "your free coins!", w - 137, 178, 12, 200);
    };
    r["gambleAssets/oneOutOfFour/bg.jpg"] = [](Canvas& c, Rng& rng) {
        // The mode's caption ("Double or nothing", "Triple or nothing") is the game's own text.
        gameBackground(c, rng, Color::hex(0x1A8A3A), Color::hex(0x021A08), "");
    };
    r["bonus/highlow/bg.jpg"] = [](Canvas& c, Rng& rng) { gameBackground(c, rng, Color::hex(0x2A6ACC), Color::hex(0x020A24), "High or Low"); };
    r["bonus/pariswheel/bg.jpg"] = [](Canvas& c, Rng& rng) { gameBackground(c, rng, Color::hex(0xB0305A), Color::hex(0x1A0210), ""); };
    r["bonus/pickone/bg.jpg"] = [](Canvas& c, Rng& rng) {
        casinoBackdrop(c, rng, Color::hex(0x3AA0E0), Color::hex(0x02183A), false);
        cairo_t* cr = c.cr();  // a sea horizon with waves
        cairo_rectangle(cr, 0, 200, c.width(), 120);
        setLinear(cr, 0, 200, 0, 320, {{0, Color::hex(0x0A4A8A)}, {1, Color::hex(0x021830)}});
        cairo_fill(cr);
        // Six wave lines, at y 210 to 300, all within the sea that starts at 200. The row number
        // shifts the phase so the waves do not line up, and the small random term roughens each
        // point.
        for (int row = 0; row < 6; ++row) {
            cairo_new_path(cr);
            const double y = 210 + row * 18;
            // The path is empty at this point, so the first cairo_line_to only sets the starting
            // point, as a move would.
            for (double x = 0; x <= c.width(); x += 4) cairo_line_to(cr, x, y + 3 * std::sin(x / 14 + row + rng.range(0, 0.2)));
            cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
        }
    };
    r["bonus/valuexmultiplier/bg.jpg"] = [](Canvas& c, Rng& rng) {
        gameBackground(c, rng, Color::hex(0x8A3ACC), Color::hex(0x10021E), "");
        // These positions are fixed, not taken from the canvas size: 110 and 370 lie evenly on
        // both sides of the "x" at 240, which suits a picture 480 wide.
        title(c, "VALUE", 110, 60, 26, 180);
        title(c, "MULTIPLIER", 370, 60, 26, 200, silverStops(), Color::hex(0x202040));
        title(c, "x", 240, 170, 44, 60);
    };
    r["bonus/lasvegas/bg.jpg"] = [](Canvas& c, Rng& rng) {
        gameBackground(c, rng, Color::hex(0xCC2040), Color::hex(0x1A0004), "Las Vegas");
        title(c, "PICK A BALL", c.width() / 2, 40, 28, 300);
    };
}

}  // namespace content::art
