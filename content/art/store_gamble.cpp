// Coin store window pictures and the card gamble game's titles and buttons.
#include <cmath>

#include "content/art/style.h"

namespace content::art {

using namespace common;

// Each entry stores a drawing function under its asset path, and nothing is painted until that
// function is called with a canvas. The lambdas take their sizes from the canvas or use fixed
// points, so they hold no reference to locals of this function.
void addStore(Registry& r) {
    r["bg-buycredits.png"] = [](Canvas& c, Rng& rng) {
        const double w = c.width(), h = c.height();
        framedPanel(c, 4, 4, w - 8, h - 10, 22);
        title(c, "COIN STORE", w / 2, 30, 28, w - 80);
        for (int i = 0; i < 6; ++i) {  // row bands behind the six packages (rows at y 77 + 32 i on screen)
            // Turns a screen position into a picture position for a window centred on a 320 point
            // high screen, then goes up 14, half the band height, to reach the band's top. With h
            // = 300 the first band starts at 77 - 10 - 14 = 53 and the next at 85, leaving 4
            // points between bands.
            const double y = 77 + i * 32 - (320 - h) / 2 - 14;
            roundedRect(c.cr(), 26, y, w - 52, 28, 8);
            setColor(c.cr(), Color::hex(0xFFFFFF, i % 2 ? 0.06 : 0.12));
            cairo_fill(c.cr());
        }
        for (int i = 0; i < 6; ++i) sparkle(c.cr(), rng.range(20, w - 20), rng.range(8, 50), rng.range(2, 5));
    };
    r["cross-close.png"] = [](Canvas& c, Rng&) {
        // The icon receives rr, which is 0.62 of the button's radius, so the arms and the stroke
        // scale with the canvas. On a 30 x 30 canvas the radius is 12.9 and rr about 8, so each
        // arm reaches about 4.8 points from the centre both ways.
        roundButton(c, Color::hex(0xFF6A6A), Color::hex(0x9A0010), false, [](cairo_t* cr, double cx, double cy, double rr) {
            cairo_set_line_width(cr, rr * 0.35);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_move_to(cr, cx - rr * 0.6, cy - rr * 0.6); cairo_line_to(cr, cx + rr * 0.6, cy + rr * 0.6);
            cairo_move_to(cr, cx + rr * 0.6, cy - rr * 0.6); cairo_line_to(cr, cx - rr * 0.6, cy + rr * 0.6);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_stroke(cr);
        });
    };
    r["smalldollar.png"] = [](Canvas& c, Rng&) {
        TextStyle s;
        s.font = Font::Bold;
        s.size = 14;
        s.fill = goldStops();
        s.outline = Color::hex(0x3A1A00);
        s.outlineWidth = 0.7;
        drawText(c, "$", 4, 7.5, s);
    };
    r["iaparrow.png"] = [](Canvas& c, Rng&) {
        // The shaft runs from y 5 to 11 and the head from 1 to 15, both symmetrical about y = 8
        // where the tip lies. These are fixed points and do not follow the canvas size.
        polygonPath(c.cr(), {{1, 5}, {12, 5}, {12, 1}, {21, 8}, {12, 15}, {12, 11}, {1, 11}});
        setLinear(c.cr(), 0, 0, 0, 16, {{0, Color::hex(0x9CFF5A)}, {1, Color::hex(0x138A12)}});
        cairo_fill_preserve(c.cr());
        setColor(c.cr(), Color::hex(0x0A4A00));
        cairo_set_line_width(c.cr(), 1);
        cairo_stroke(c.cr());
    };
    r["checkmark.png"] = [](Canvas& c, Rng&) {
        cairo_t* cr = c.cr();
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // The wide dark stroke must come first: the 4.2 point green one then covers its middle and
        // leaves a 1.4 point edge on each side. Stroking consumes the path, so each pass builds
        // the tick again.
        for (auto [width, color] : {std::pair{7.0, Color::hex(0x0A4A00)}, {4.2, Color::hex(0x5AFF3A)}}) {
            cairo_move_to(cr, 6, 15); cairo_line_to(cr, 12, 22); cairo_line_to(cr, 25, 7);
            setColor(cr, color);
            cairo_set_line_width(cr, width);
            cairo_stroke(cr);
        }
    };
    for (bool pressed : {false, true}) {
        // The flag is captured by value because the stored function outlives the loop variable.
        r[std::string("buycreditsbtn") + (pressed ? "-over" : "") + ".png"] = [pressed](Canvas& c, Rng&) {
            pillButton(c, "BUY NOW", Color::hex(0x9CFF5A), Color::hex(0x138A12), pressed);
        };
    }
}

void addGamble(Registry& r) {
    const std::string dir = "gambleAssets/oneOutOfFour/";
    r[dir + "header-double.png"] = [](Canvas& c, Rng&) { title(c, "DOUBLE UP", c.width() / 2, c.height() / 2, 26, c.width() - 6); };
    r[dir + "header-triple.png"] = [](Canvas& c, Rng&) { title(c, "TRIPLE UP", c.width() / 2, c.height() / 2, 27, c.width() - 6); };
    for (const char* mode : {"double", "triple"}) {
        const bool dbl = std::string(mode) == "double";
        r[dir + "pickText-" + mode + ".png"] = [dbl](Canvas& c, Rng&) {
            const double w = c.width();
            title(c, dbl ? "PICK 1 OF 4" : "PICK 1 OF 3", w / 2, 14, 17, w - 8, silverStops(), Color::hex(0x202040));
            title(c, dbl ? "to double" : "to triple", w / 2, 34, 17, w - 20, goldStops(), Color::hex(0x3A1A00), Font::Script);
        };
        for (bool pressed : {false, true}) {
            r[dir + "button-" + mode + (pressed ? "-over" : "") + ".png"] = [dbl, pressed](Canvas& c, Rng&) {
                if (dbl) pillButton(c, "DOUBLE", Color::hex(0x7FD4FF), Color::hex(0x0B4FA8), pressed);
                else pillButton(c, "TRIPLE", Color::hex(0xE59BFF), Color::hex(0x6A0C9E), pressed);
            };
        }
    }
    for (bool pressed : {false, true}) {
        // Taking the win is the same in both modes, so this pair of keys is registered once,
        // outside the mode loop.
        r[dir + "button-takewin" + (pressed ? "-over" : "") + ".png"] = [pressed](Canvas& c, Rng&) {
            const double w = c.width(), h = c.height();
            withShadow(c, 0, pressed ? 0.5 : 2, 3, 0.5, [&](cairo_t* k) {
                // The box leaves 2 points above and 5 below, which gives the shadow room to fall
                // inside the canvas.
                fillGlossyBox(k, 3, 2, w - 6, h - 7, 12, Color::hex(0x9CFF5A), Color::hex(0x138A12), 1.5, pressed);
            });
            label(c, "TAKE", w / 2, h * 0.33, 12, w - 10);
            label(c, "WIN", w / 2, h * 0.64, 14, w - 10, Color::hex(0xFFF0A0));
        };
    }
}

}  // namespace content::art
