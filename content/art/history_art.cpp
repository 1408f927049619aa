// The round history and the play-time reminder: the clock button for the machine's top bar,
// the history panel with its close button, the plate of a round, the reminder's panel, its
// hourglass, its two buttons and the focus ring of a button.
#include <cmath>

#include "content/art/style.h"

namespace content::art {

using namespace common;

namespace {

// Draws a clock face around (cx, cy), sized by r, first in faint black and then in white.
// roundButton takes it as a callback and supplies the centre and radius, so the parameters must
// keep this order.
void clockGlyph(cairo_t* cr, double cx, double cy, double r) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int pass = 0; pass < 2; ++pass) {
        cairo_save(cr);
        if (pass == 0) {
            // The offset has to be in force before the path is built, because cairo converts
            // points with the current transform as they are added. The save and restore around the
            // pass keep it from the white clock, which therefore sits 0.5 left of and 0.8 above
            // its shadow.
            cairo_translate(cr, 0.5, 0.8);
            cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
        } else {
            cairo_set_source_rgb(cr, 1, 1, 1);
        }
        // Without a fresh path, cairo_arc would join any leftover current point to the ring with a
        // straight line, and that line would be stroked too.
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, r * 0.92, 0, 2 * M_PI);
        cairo_set_line_width(cr, r * 0.2);
        cairo_stroke(cr);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx, cy - r * 0.58);
        cairo_move_to(cr, cx, cy);
        // The short hand points about 25 degrees below the horizontal. With the long hand upright,
        // the clock reads roughly four.
        cairo_line_to(cr, cx + r * 0.42, cy + r * 0.2);
        cairo_set_line_width(cr, r * 0.18);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
}

void hourglass(Canvas& c) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    const double top = h * 0.14, bottom = h * 0.86, half = w * 0.26, cx = w / 2;
    withShadow(c, 0, 1, 2, 0.5, [&](cairo_t* k) {
        // The glass: two bulbs meeting at the waist.
        cairo_move_to(k, cx - half, top);
        cairo_line_to(k, cx + half, top);
        // The right wall narrows from 0.26 w off the centre to 0.05 w at half height: on a canvas
        // 100 wide, from x 76 to x 55. The control points next to the waist lie straight above and
        // below it, so the two bulbs join without a kink.
        cairo_curve_to(k, cx + half, h * 0.38, cx + w * 0.05, h * 0.45, cx + w * 0.05, h / 2);
        cairo_curve_to(k, cx + w * 0.05, h * 0.55, cx + half, h * 0.62, cx + half, bottom);
        cairo_line_to(k, cx - half, bottom);
        cairo_curve_to(k, cx - half, h * 0.62, cx - w * 0.05, h * 0.55, cx - w * 0.05, h / 2);
        cairo_curve_to(k, cx - w * 0.05, h * 0.45, cx - half, h * 0.38, cx - half, top);
        cairo_close_path(k);
        setColor(k, Color::hex(0xCFE8FF, 0.35));
        cairo_fill_preserve(k);
        setColor(k, Color::hex(0xFFFFFF, 0.9));
        // Below a width of about 33 the scaled line would be thinner than one pixel, so it is held
        // at 1.
        cairo_set_line_width(k, std::max(1.0, w * 0.03));
        cairo_stroke(k);
    });
    // Sand: a heap below, a little left above, and the thread between.
    cairo_move_to(cr, cx - half * 0.8, bottom - 1);
    // The curve stays below its control points: with h = 100 they lie at y 70, but the heap rises
    // from 85 to only about 74.
    cairo_curve_to(cr, cx - half * 0.5, h * 0.7, cx + half * 0.5, h * 0.7, cx + half * 0.8, bottom - 1);
    cairo_close_path(cr);
    setLinear(cr, 0, h * 0.7, 0, bottom, {{0, palette::gold}, {1, palette::orange}});
    cairo_fill(cr);
    cairo_move_to(cr, cx - half * 0.45, h * 0.33);
    cairo_line_to(cr, cx + half * 0.45, h * 0.33);
    cairo_line_to(cr, cx, h * 0.46);
    cairo_close_path(cr);
    // cairo_fill uses up the path but keeps the source, so the upper sand and the thread reuse the
    // gradient set for the heap.
    cairo_fill(cr);
    cairo_rectangle(cr, cx - w * 0.012, h * 0.46, w * 0.024, h * 0.26);
    cairo_fill(cr);
    // The wooden caps.
    for (double y : {top, bottom}) {
        // The caps come last to cover the flat ends of the glass and the foot of the heap. They
        // reach 0.08 w past the glass on both sides.
        roundedRect(cr, cx - half - w * 0.08, y - h * 0.045, 2 * half + w * 0.16, h * 0.09, h * 0.03);
        setLinear(cr, 0, y - h * 0.045, 0, y + h * 0.045, goldStops());
        cairo_fill(cr);
    }
}

void focusRing(Canvas& c) {
    // The 2 pixel stroke reaches 1 pixel outside this path, so an inset of 1.5 keeps it half a
    // pixel clear of the canvas edge. A radius of half the height gives round ends.
    roundedRect(c.cr(), 1.5, 1.5, c.width() - 3, c.height() - 3, (c.height() - 3) / 2);
    setColor(c.cr(), Color::hex(0xFFF6C0, 0.18));
    cairo_fill_preserve(c.cr());
    setColor(c.cr(), Color::hex(0xFFE680, 0.95));
    cairo_set_line_width(c.cr(), 2);
    cairo_stroke(c.cr());
}

}  // namespace

// Stores painters under their picture names; nothing is drawn here. The lambdas copy `pressed`
// because they run after the loop variable is gone.
void addHistoryArt(Registry& r) {
    for (bool pressed : {false, true}) {
        const std::string suffix = pressed ? "-over.png" : ".png";
        r["historybutton" + suffix] = [pressed](Canvas& c, Rng&) {
            roundButton(c, Color::hex(0xFFB84A), Color::hex(0x9A4A00), pressed, clockGlyph);
        };
        // Calm colours: a soft teal for going on, a deep blue for the break.
        r["reminder_keep" + suffix] = [pressed](Canvas& c, Rng&) {
            pillButton(c, "KEEP PLAYING", Color::hex(0x5FD3B0), Color::hex(0x146B5A), pressed);
        };
        r["reminder_break" + suffix] = [pressed](Canvas& c, Rng&) {
            pillButton(c, "TAKE A BREAK", Color::hex(0x7FA8FF), Color::hex(0x1C3C8C), pressed);
        };
    }
    r["history_panel.png"] = [](Canvas& c, Rng&) {
        // The panel keeps 4 pixels free at the left, top and right, and 6 at the bottom.
        framedPanel(c, 4, 4, c.width() - 8, c.height() - 10, 16, palette::purpleDark);
        closeCross(c.cr(), c.width(), true);
    };
    r["history_row.png"] = [](Canvas& c, Rng&) {
        const double w = c.width(), h = c.height();
        roundedRect(c.cr(), 1, 1, w - 2, h - 2, 8);
        setLinear(c.cr(), 0, 0, 0, h, {{0, Color::hex(0x4B1F78, 0.9)}, {1, Color::hex(0x2A0C4A, 0.9)}});
        cairo_fill_preserve(c.cr());
        setColor(c.cr(), Color::hex(0xB98CFF, 0.55));
        cairo_set_line_width(c.cr(), 1);
        cairo_stroke(c.cr());
    };
    // The small window of a round: a dark glass the symbols stand on.
    r["history_window.png"] = [](Canvas& c, Rng&) {
        const double w = c.width(), h = c.height();
        // The half-pixel inset puts the 1 pixel line exactly on the outermost pixels, which keeps
        // it sharp.
        roundedRect(c.cr(), 0.5, 0.5, w - 1, h - 1, 4);
        setColor(c.cr(), Color::hex(0x0C0216, 0.92));
        cairo_fill_preserve(c.cr());
        setLinear(c.cr(), 0, 0, 0, h, goldStops());
        cairo_set_line_width(c.cr(), 1);
        cairo_stroke(c.cr());
    };
    r["reminder_panel.png"] = [](Canvas& c, Rng&) {
        framedPanel(c, 4, 4, c.width() - 8, c.height() - 10, 18, Color::hex(0x1B2A5C));
    };
    r["reminder_hourglass.png"] = [](Canvas& c, Rng&) { hourglass(c); };
    r["reminder_focus.png"] = [](Canvas& c, Rng&) { focusRing(c); };
}

}  // namespace content::art
