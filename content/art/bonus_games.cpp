// Bonus game pieces: high-low buttons, arrow and stars; the prize wheel and its parts; the three
// ships of the pick-one game; the ball game's ball and door shadow.
#include <cmath>

#include "content/art/style.h"

namespace content::art {

using namespace common;

namespace {

// Every measure is a share of the radius that roundButton hands to the callback, so arrow and word
// scale with the button. arrowUp matters only when arrow is true; without an arrow the word goes
// in the centre.
void bigRound(Canvas& c, const std::string& text, Color top, Color bottom, bool pressed, bool arrowUp, bool arrow) {
    roundButton(c, top, bottom, pressed, [&](cairo_t* cr, double cx, double cy, double r) {
        if (arrow) {
            // The arrow points the button's way in one half, the word sits in the other.
            const double d = arrowUp ? 1 : -1;
            // d mirrors the triangle about the centre. With r = 40 and arrowUp the tip is 30 above
            // the centre and the base 2 above it, 44 wide; with d = -1 the same distances lie
            // below.
            polygonPath(cr, {{cx, cy + d * -r * 0.75}, {cx + r * 0.55, cy + d * -r * 0.05}, {cx - r * 0.55, cy + d * -r * 0.05}});
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_fill(cr);
        }
        // The word moves 0.4 r away from the centre, to the side opposite the arrow, so the two do
        // not overlap.
        label(c, text, cx, arrow ? cy + (arrowUp ? r * 0.4 : -r * 0.4) : cy, r * 0.42, r * 1.8);
    });
}

// Sizes follow the canvas, apart from the mast's width and the margins of the sparkles. The
// selected state adds rays behind the ship and sparkles over it, and only that state draws from
// rng; the unselected one gets a dark tint instead.
void ship(Canvas& c, Rng& rng, Color sail, bool selected) {
    const double w = c.width(), h = c.height(), cx = w / 2;
    cairo_t* cr = c.cr();
    if (selected) {
        raysPath(cr, cx, h * 0.5, w * 0.55, 16, rng.range(0, 1));
        setRadial(cr, cx, h * 0.5, 0, w * 0.55, {{0, Color::hex(0xFFF6B0, 0.9)}, {1, Color::hex(0xFFD34A, 0)}});
        cairo_fill(cr);
    }
    // The parts are painted from back to front: the mast's foot ends at 0.67 h, just below the
    // deck line at 0.66 h, so it joins the hull, and the sails then cover most of the mast.
    withShadow(c, 0, 4, 5, 0.5, [&](cairo_t* k) {
        // hull
        cairo_move_to(k, w * 0.08, h * 0.66);
        cairo_line_to(k, w * 0.92, h * 0.66);
        cairo_curve_to(k, w * 0.85, h * 0.86, w * 0.7, h * 0.9, cx, h * 0.9);
        cairo_curve_to(k, w * 0.3, h * 0.9, w * 0.15, h * 0.86, w * 0.08, h * 0.66);
        cairo_close_path(k);
        setLinear(k, 0, h * 0.66, 0, h * 0.9, {{0, Color::hex(0xA0602A)}, {1, Color::hex(0x4A2008)}});
        cairo_fill(k);
        cairo_rectangle(k, w * 0.1, h * 0.68, w * 0.8, h * 0.025);
        setLinear(k, 0, 0, w, 0, goldStops());
        cairo_fill(k);
        // mast and sails
        cairo_rectangle(k, cx - 3, h * 0.1, 6, h * 0.57);
        setColor(k, Color::hex(0x5A3010));
        cairo_fill(k);
        // The upper sail spans 0.14 h to 0.36 h and the lower one 0.39 h to 0.61 h, leaving a gap
        // of 0.03 h between them and clear space above the hull. The lower sail is slightly
        // narrower, with a half width of 0.28 w against 0.3 w.
        for (int i = 0; i < 2; ++i) {
            const double top = h * (0.14 + i * 0.25), bottom = top + h * 0.22, half = w * (0.3 - i * 0.02);
            cairo_move_to(k, cx - half, top);
            cairo_curve_to(k, cx - half * 0.7, top + h * 0.1, cx - half * 0.7, bottom - h * 0.05, cx - half * 0.9, bottom);
            cairo_line_to(k, cx + half * 0.9, bottom);
            cairo_curve_to(k, cx + half * 0.7, bottom - h * 0.05, cx + half * 0.7, top + h * 0.1, cx + half, top);
            cairo_close_path(k);
            // The light middle stop between two darker edges makes the flat shape look filled by
            // wind.
            setLinear(k, cx - half, 0, cx + half, 0, {{0, sail.shade(-0.2)}, {0.5, sail.shade(0.45)}, {1, sail.shade(-0.2)}});
            cairo_fill(k);
        }
        // flag
        polygonPath(k, {{cx, h * 0.04}, {cx + w * 0.14, h * 0.07}, {cx, h * 0.1}});
        setColor(k, palette::ruby);
        cairo_fill(k);
    });
    if (!selected) {  // unselected ships sit a little darker
        // ATOP paints only where the canvas already has something, so the tint darkens the ship
        // while the transparent surroundings stay clear. The operator belongs to the context's
        // state and is set back to OVER afterwards, or later drawing would be clipped to the ship
        // too.
        cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
        cairo_set_source_rgba(cr, 0, 0, 0.1, 0.25);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    } else {
        for (int i = 0; i < 6; ++i) sparkle(cr, rng.range(20, w - 20), rng.range(20, h - 30), rng.range(3, 7));
    }
}

}  // namespace

// Only stores drawing functions under their picture paths; nothing is painted until a stored
// function is called with a canvas. By then this function's locals are gone, which is why the
// lambdas capture what they need by value.
void addBonusGames(Registry& r) {
    const std::string hl = "bonus/highlow/";
    r[hl + "arrow.png"] = [](Canvas& c, Rng&) {
        polygonPath(c.cr(), {{1, 2}, {16, 9}, {1, 16}, {5, 9}});
        setLinear(c.cr(), 0, 0, 0, 18, goldStops());
        // Preserving the path lets the stroke below outline the same shape without building it
        // again.
        cairo_fill_preserve(c.cr());
        setColor(c.cr(), Color::hex(0x3A1A00));
        cairo_set_line_width(c.cr(), 1);
        cairo_stroke(c.cr());
    };
    r[hl + "stars-colored.png"] = [](Canvas& c, Rng&) {
        // The centres are at x 14, 41, 68, 95 and 122. With a radius of 10 and a step of 27,
        // neighbouring stars stay 7 apart.
        for (int i = 0; i < 5; ++i) starShape(c.cr(), 14 + i * 27, 12, 10, palette::gold);
    };
    for (bool pressed : {false, true}) {
        const std::string over = pressed ? "-over" : "";
        r[hl + "lowerbutton" + over + ".png"] = [pressed](Canvas& c, Rng&) {
            bigRound(c, "LOWER", Color::hex(0xFF8A7A), Color::hex(0xA00A12), pressed, false, true);
        };
        r[hl + "higherbutton" + over + ".png"] = [pressed](Canvas& c, Rng&) {
            bigRound(c, "HIGHER", Color::hex(0x9CFF5A), Color::hex(0x138A12), pressed, true, true);
        };
        r["bonus/pariswheel/spin-button" + over + ".png"] = [pressed](Canvas& c, Rng&) {
            // The last argument turns the arrow off, so the word is centred and the true before it
            // has no effect; the same goes for STOP.
            bigRound(c, "SPIN", Color::hex(0x9CFF5A), Color::hex(0x138A12), pressed, true, false);
        };
        r["bonus/pariswheel/stop-button" + over + ".png"] = [pressed](Canvas& c, Rng&) {
            bigRound(c, "STOP", Color::hex(0xFF8A7A), Color::hex(0xA00A12), pressed, true, false);
        };
    }
    const std::string pw = "bonus/pariswheel/";
    r[pw + "wheel.png"] = [](Canvas& c, Rng&) {
        cairo_t* cr = c.cr();
        // The wheel is laid out for a picture of 314 by 314: the centre is half of that, and the
        // radius of 154 leaves a margin of 3 around the rim.
        const double cx = 157, cy = 157, R = 154;
        withShadow(c, 0, 3, 5, 0.5, [&](cairo_t* k) {
            cairo_arc(k, cx, cy, R, 0, 2 * M_PI);
            setLinear(k, 0, 0, 0, 314, goldStops());
            cairo_fill(k);
        });
        for (int i = 0; i < 20; ++i) {  // 20 segments of 18 degrees, the first centred at the top
            // Cairo's angles grow clockwise on screen and -90 degrees points up. Segment 0
            // therefore runs from -99 to -81 degrees and segment 1 from -81 to -63.
            const double a0 = (-90 - 9 + 18 * i) * M_PI / 180, a1 = a0 + 18 * M_PI / 180;
            cairo_move_to(cr, cx, cy);
            // The arc is joined to the centre point by a straight line, and closing the path adds
            // the other side of the wedge. Its radius of 144 leaves a gold ring 10 wide uncovered.
            cairo_arc(cr, cx, cy, R - 10, a0, a1);
            cairo_close_path(cr);
            // The colours alternate without a clash at the seam because the count is even: segment
            // 19 is purple and its neighbour, segment 0, is red.
            const Color col = i % 2 ? Color::hex(0x6A1AA0) : Color::hex(0xC0183A);
            setRadial(cr, cx, cy, 30, R, {{0, col.shade(0.3)}, {1, col.shade(-0.2)}});
            cairo_fill_preserve(cr);
            setColor(cr, Color::hex(0xFFE680));
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
        }
        for (int i = 0; i < 20; ++i) {  // bulbs on the rim
            // The extra 9 degrees put each bulb on a border between segments; bulb 0 is at -81
            // degrees, between segments 0 and 1. The radius of 149 is the middle of the gold ring,
            // which spans 144 to 154.
            const double a = (-90 + 9 + 18 * i) * M_PI / 180;
            sparkle(cr, cx + (R - 5) * std::cos(a), cy + (R - 5) * std::sin(a), 3.5);
        }
    };
    r[pw + "center.png"] = [](Canvas& c, Rng&) {
        withShadow(c, 0, 2, 4, 0.55, [](cairo_t* k) {
            starPath(k, 48, 48, 44, 36, 12);
            setLinear(k, 0, 4, 0, 92, goldStops());
            cairo_fill(k);
        });
        cairo_arc(c.cr(), 48, 48, 30, 0, 2 * M_PI);
        // The gradient's centre lies up and to the left of the disc's, which makes the disc look
        // domed and lit from that side.
        setRadial(c.cr(), 44, 40, 0, 34, {{0, Color::hex(0xFF8AA0)}, {1, Color::hex(0x8A0020)}});
        cairo_fill(c.cr());
        gem(c.cr(), 48, 50, 36, Color::hex(0xFFD34A));
    };
    r[pw + "arrow.png"] = [](Canvas& c, Rng&) {
        polygonPath(c.cr(), {{1, 1}, {14, 1}, {7.5, 17}});
        setLinear(c.cr(), 0, 0, 0, 18, goldStops());
        cairo_fill_preserve(c.cr());
        setColor(c.cr(), Color::hex(0x3A1A00));
        cairo_set_line_width(c.cr(), 1);
        cairo_stroke(c.cr());
    };
    for (bool jackpot : {false, true}) {
        r[pw + (jackpot ? "jackpot.png" : "bust.png")] = [jackpot](Canvas& c, Rng&) {
            // a wedge from the rim (top) inwards (bottom)
            cairo_t* cr = c.cr();
            // The wedge narrows from 40 wide at the top to 3 at the bottom, symmetric about x
            // 20.5, where the letters are centred.
            polygonPath(cr, {{0.5, 0.5}, {40.5, 0.5}, {22, 127}, {19, 127}});
            const Color col = jackpot ? Color::hex(0xFFC400) : Color::hex(0x202020);
            setLinear(cr, 0, 0, 0, 128, {{0, col.shade(0.35)}, {1, col.shade(-0.3)}});
            cairo_fill(cr);
            TextStyle s;
            s.font = Font::Title;
            s.size = 9;
            s.fill = {{0, jackpot ? Color::hex(0x5A2A00) : Color::hex(0xFF4040)}};
            // The loop below stops at the word's closing zero. Letters are 9.5 apart starting at y
            // 8, so the last one of JACKPOT sits at 65 and the last one of BUST at 36.5, both in
            // the wider half of the wedge.
            const char* word = jackpot ? "JACKPOT" : "BUST";
            // letters stacked along the wedge, near the rim
            for (int i = 0; word[i]; ++i) drawText(c, std::string(1, word[i]), 20.5, 8 + i * 9.5, s);
        };
    }
    r[pw + "glow.png"] = [](Canvas& c, Rng&) {
        // The paint covers the whole canvas, but the gradient reaches zero opacity at radius 20
        // and keeps that value beyond it, so the corners stay transparent.
        setRadial(c.cr(), 20, 20, 0, 20, {{0, Color::hex(0xFFFFFF)}, {0.25, Color::hex(0xFFF4A0, 0.85)}, {1, Color::hex(0xFFD34A, 0)}});
        cairo_paint(c.cr());
    };
    const Color sails[] = {Color::hex(0xF0E8D0), Color::hex(0xFFB0B0), Color::hex(0xB0D8FF)};
    for (int i = 1; i <= 3; ++i) {
        for (bool selected : {false, true}) {
            // A copy, since the array is local to this function and the stored lambda is called
            // later. File names count from 1, the array from 0.
            const Color sail = sails[i - 1];
            r["bonus/pickone/ship" + std::to_string(i) + (selected ? "-selected.png" : "-unselected.png")] =
                [sail, selected](Canvas& c, Rng& rng) { ship(c, rng, sail, selected); };
        }
    }
    r["bonus/lasvegas/ball.png"] = [](Canvas& c, Rng&) {
        withShadow(c, 0, 2, 3, 0.5, [](cairo_t* k) {
            cairo_arc(k, 28.5, 27, 25, 0, 2 * M_PI);
            // The white spot lies up and to the left of the ball's centre at (28.5, 27), which
            // gives the flat circle its roundness.
            setRadial(k, 21, 18, 2, 30, {{0, Color::hex(0xFFFFFF)}, {0.3, Color::hex(0xFF5A6A)}, {1, Color::hex(0x6A0010)}});
            cairo_fill(k);
        });
        cairo_arc(c.cr(), 28.5, 27, 12, 0, 2 * M_PI);
        setColor(c.cr(), Color::hex(0xFFFFFF, 0.92));
        cairo_fill(c.cr());
    };
    r["bonus/lasvegas/shadow.png"] = [](Canvas& c, Rng&) {
        // The shade fades from left to right within 10 units; anything further right stays fully
        // transparent.
        setLinear(c.cr(), 0, 0, 10, 0, {{0, Color::hex(0x000000, 0.7)}, {1, Color::hex(0x000000, 0)}});
        cairo_paint(c.cr());
    };
}

}  // namespace content::art
