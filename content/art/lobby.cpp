// Lobby pictures: level dots, the you-are-here arrow, the bonus bar, buy and invite buttons,
// the invite menu, the top-left round buttons, the high-roller logo and the download panel.
#include <cmath>

#include "content/art/style.h"

namespace content::art {

using namespace common;

namespace {

// Paints both states of the bar: `collect` picks green with sparkles and the call to collect,
// otherwise purple with the plain label. The chest and the text stand at fixed x positions, so a
// wider canvas stretches the box alone.
void bonusBar(Canvas& c, bool collect) {
    const double w = c.width(), h = c.height();
    withShadow(c, 0, 2, 3, 0.5, [&](cairo_t* cr) {
        fillGlossyBox(cr, 2, 2, w - 4, h - 6, 14, collect ? Color::hex(0x9CFF5A) : Color::hex(0xB58CFF),
                      collect ? Color::hex(0x127A10) : Color::hex(0x3A1270), 2);
    });
    // a treasure chest at the left
    cairo_t* cr = c.cr();
    const double cx = 30, cy = h / 2;
    // The chest is built around (30, h / 2) and covers x 10 to 50. Its body runs from cy - 6 to cy
    // + 18, and the lid drawn next reaches down to cy - 5, so the two overlap by a pixel and leave
    // no gap.
    roundedRect(cr, cx - 20, cy - 6, 40, 24, 3);
    setLinear(cr, 0, cy - 6, 0, cy + 18, {{0, Color::hex(0xB8651B)}, {1, Color::hex(0x5A2A05)}});
    cairo_fill(cr);
    roundedRect(cr, cx - 20, cy - 20, 40, 15, 7);
    setLinear(cr, 0, cy - 20, 0, cy - 5, {{0, Color::hex(0xD98A3A)}, {1, Color::hex(0x7A3A0A)}});
    cairo_fill(cr);
    cairo_rectangle(cr, cx - 20, cy - 7, 40, 3);
    // The band and the lock share one path and one fill. Both rectangles run in the same
    // direction, so under cairo's default winding rule their overlap is filled and not cut out.
    // The band, from cy - 7 to cy - 4, hides the seam between lid and body.
    cairo_rectangle(cr, cx - 4, cy - 9, 8, 10);
    setLinear(cr, 0, cy - 9, 0, cy + 1, goldStops());
    cairo_fill(cr);
    if (collect) {
        sparkle(cr, cx - 10, cy - 20, 5);
        sparkle(cr, cx + 14, cy - 16, 4);
        title(c, "COLLECT!", 88, h / 2 - 1, 17, 80);
    } else {
        label(c, "FREE BONUS", 88, 16, 9, 80, Color::hex(0xFFE680));
    }
}

// Puts a single text glyph on a round button. The lambda holds the parameters by reference, so it
// is valid only while this call runs. It ignores the cairo context it is given and draws through
// the canvas.
void icon(Canvas& c, Color top, Color bottom, bool pressed, const std::string& glyph, Font font = Font::Title) {
    roundButton(c, top, bottom, pressed, [&](cairo_t*, double cx, double cy, double r) {
        TextStyle s;
        s.font = font;
        // Text size and outline follow the radius that roundButton passes in: r = 20 gives size 34
        // and an outline of 2.4.
        s.size = r * 1.7;
        s.fill = {{0, Color::hex(0xFFFFFF)}};
        s.outline = bottom.shade(-0.5);
        s.outlineWidth = r * 0.12;
        drawText(c, glyph, cx, cy, s);
    });
}

}  // namespace

// Registers the lobby painters by picture name. Several of them use fixed pixel coordinates, so
// those pictures depend on the canvas size they were laid out for.
void addLobby(Registry& r) {
    r["slot-dot.png"] = [](Canvas& c, Rng&) {
        withShadow(c, 0, 1, 2, 0.5, [&](cairo_t* cr) {
            cairo_arc(cr, 14, 13.5, 9, 0, 2 * M_PI);
            // The gradient runs from 4 to 23, just beyond the disc's own 4.5 to 22.5, so the whole
            // gold range shows.
            setLinear(cr, 0, 4, 0, 23, goldStops());
            cairo_fill(cr);
        });
        // The dark disc has radius 6 on a gold one of radius 9, which leaves a ring 3 pixels wide.
        // It is drawn outside withShadow and so casts no shadow on the gold.
        cairo_arc(c.cr(), 14, 13.5, 6, 0, 2 * M_PI);
        setLinear(c.cr(), 0, 7, 0, 20, {{0, Color::hex(0x2A0A40)}, {1, Color::hex(0x5A2A80)}});
        cairo_fill(c.cr());
    };
    r["slot-dot-over.png"] = [](Canvas& c, Rng&) {
        // The last stop repeats the green with zero alpha, so the glow fades out without changing
        // hue. That lets cairo_paint cover the whole canvas without a clipping path.
        setRadial(c.cr(), 7, 7, 0, 7, {{0, Color::hex(0xFFFFFF)}, {0.35, Color::hex(0x9CFF5A)}, {0.8, Color::hex(0x1FAA10)}, {1, Color::hex(0x1FAA10, 0)}});
        cairo_paint(c.cr());
    };
    r["youarehere_arrow.png"] = [](Canvas& c, Rng&) {
        cairo_t* cr = c.cr();
        // The arrow points down, since y grows downwards: a shaft 7 wide to y 10, then a head 14
        // wide that ends at (8, 20). The points mirror each other about x = 8.
        polygonPath(cr, {{4.5, 1}, {11.5, 1}, {11.5, 10}, {15, 10}, {8, 20}, {1, 10}, {4.5, 10}});
        setLinear(cr, 0, 0, 0, 20, {{0, Color::hex(0xFF7070)}, {1, Color::hex(0xB0001A)}});
        cairo_fill_preserve(cr);
        setColor(cr, Color::hex(0xFFFFFF));
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    };
    r["bonusbar.png"] = [](Canvas& c, Rng&) { bonusBar(c, false); };
    r["bonusbar_collect.png"] = [](Canvas& c, Rng&) { bonusBar(c, true); };
    r["bonusbar_shine.png"] = [](Canvas& c, Rng&) {
        cairo_t* cr = c.cr();
        raysPath(cr, 117, 117, 117, 16);
        // The alpha falls from 0.9 to 0 at radius 117, the same radius the rays are given, so they
        // end without a hard edge.
        setRadial(cr, 117, 117, 0, 117, {{0, Color::hex(0xFFF6B0, 0.9)}, {0.5, Color::hex(0xFFD34A, 0.35)}, {1, Color::hex(0xFFD34A, 0)}});
        cairo_fill(cr);
    };
    for (bool pressed : {false, true}) {
        // The pressed mark is kept apart from the extension because it must come before "-568h":
        // the names are "buycredits-over.png" and "buycredits-over-568h.png".
        const std::string over = pressed ? "-over" : "";
        r["buycredits" + over + ".png"] = [pressed](Canvas& c, Rng&) {
            pillButton(c, "BUY", Color::hex(0x9CFF5A), Color::hex(0x138A12), pressed);
        };
        r["buycredits" + over + "-568h.png"] = [pressed](Canvas& c, Rng&) {
            pillButton(c, "BUY COINS", Color::hex(0x9CFF5A), Color::hex(0x138A12), pressed);
        };
        r["invitefriends1" + over + ".png"] = [pressed](Canvas& c, Rng&) {
            pillButton(c, "INVITE", Color::hex(0x7FB0FF), Color::hex(0x1A3FA0), pressed, 13);
        };
        r["invitefriends2" + over + ".png"] = [pressed](Canvas& c, Rng&) {
            pillButton(c, "+500", Color::hex(0xFFE58A), Color::hex(0xB86A00), pressed, 15);
        };
        r["tovibutton" + over + ".png"] = [pressed](Canvas& c, Rng&) {
            icon(c, Color::hex(0xFFB0E0), Color::hex(0xA01070), pressed, "+");
        };
        r["facebook-optin" + over + ".png"] = [pressed](Canvas& c, Rng&) {
            icon(c, Color::hex(0x7FA0FF), Color::hex(0x1A3590), pressed, "f", Font::Bold);
        };
        r["facebook-optout" + over + ".png"] = [pressed](Canvas& c, Rng&) {
            icon(c, Color::hex(0xB8B8C0), Color::hex(0x50505A), pressed, "f", Font::Bold);
        };
    }
    r["invitemenu.png"] = [](Canvas& c, Rng&) {
        const double w = c.width();
        framedPanel(c, 4, 4, w - 8, c.height() - 10, 18, palette::blue.shade(-0.5));
        title(c, "INVITE FRIENDS", w / 2 - 10, 24, 19, w - 90);
        // The two arrays and the loop count belong together: a new row needs an entry in both and
        // a higher limit below.
        const char* rows[] = {"Facebook", "E-mail", "Text message"};
        const Color colors[] = {Color::hex(0x3B5BC8), Color::hex(0xD08A10), Color::hex(0x1FA040)};
        for (int i = 0; i < 3; ++i) {  // rows behind the three 277 x 58 buttons (y 72, 131, 190 on screen)
            // The rows start at 44, 93 and 142. With a height of 44 and a step of 49, 5 pixels
            // stay free between them.
            const double y = 44 + i * 49;
            roundedRect(c.cr(), (w - 266) / 2 + 4, y, 266, 44, 11);
            setLinear(c.cr(), 0, y, 0, y + 44, {{0, colors[i].shade(0.35)}, {1, colors[i].shade(-0.3)}});
            cairo_fill(c.cr());
            // The row's left edge is (w - 266) / 2 + 4, so its middle is w / 2 + 4, the x used
            // here.
            label(c, rows[i], w / 2 + 4, y + 22, 17, 240);
        }
        closeCross(c.cr(), w, false);
    };
    r["bg-downloadingslot.png"] = [](Canvas& c, Rng&) {
        const double w = c.width(), h = c.height();
        framedPanel(c, 3, 3, w - 6, h - 8, 14);
        title(c, "Downloading slot...", w / 2, 22, 17, w - 40);
        // the window the green bar shows through (368 x 22 at 56,165 on screen; panel centred)
        const double bx = 56 - (480 - w) / 2, by = 165 - (320 - h) / 2;
        // bx and by turn screen positions on 480 x 320 into panel positions by taking off the
        // centred panel's corner. A 400 x 200 panel has its corner at (40, 60), so (56, 165)
        // becomes (16, 105). CLEAR then wipes the pixels already painted there to transparent,
        // which is why the panel must come first.
        cairo_set_operator(c.cr(), CAIRO_OPERATOR_CLEAR);
        roundedRect(c.cr(), bx, by, 368, 22, 5);
        cairo_fill(c.cr());
        // Back to normal drawing, otherwise the frame's stroke would erase pixels as well.
        cairo_set_operator(c.cr(), CAIRO_OPERATOR_OVER);
        // The frame lies 1 pixel outside the hole and its stroke reaches 0.75 inwards, so it
        // leaves the opening uncovered.
        roundedRect(c.cr(), bx - 1, by - 1, 370, 24, 6);
        setColor(c.cr(), Color::hex(0xFFE680));
        cairo_set_line_width(c.cr(), 1.5);
        cairo_stroke(c.cr());
    };
    r["las_vegas_logo.png"] = [](Canvas& c, Rng&) {
        const double w = c.width(), h = c.height();
        withShadow(c, 0, 1, 2, 0.5, [&](cairo_t* cr) { fillGlossyBox(cr, 1, 1, w - 2, h - 3, 8, Color::hex(0xFF5A7A), Color::hex(0x8A0020), 1.5); });
        title(c, "LAS VEGAS", w / 2, h / 2 - 0.5, 17, w - 14);
    };
    r["las_vegas_logo-back.png"] = [](Canvas& c, Rng&) {
        const double w = c.width(), h = c.height();
        withShadow(c, 0, 1, 2, 0.5, [&](cairo_t* cr) { fillGlossyBox(cr, 1, 1, w - 2, h - 3, 8, Color::hex(0xFFE58A), Color::hex(0x9A5A00), 1.5); });
        // This title passes its own fill stops and a dark brown in place of the defaults the red
        // logo uses.
        title(c, "HIGH ROLLER", w / 2, h / 2 - 0.5, 16, w - 14, {{0, Color::hex(0xFFFFFF)}, {1, Color::hex(0xFFF0C0)}}, Color::hex(0x5A2A00));
    };
}

}  // namespace content::art
