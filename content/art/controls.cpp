// Slot scene controls: spin/stop/autoplay, gamble buttons, amount boxes, bet arrows, top-bar
// buttons, the rubies box, ruby, bottom line, reel shade, scatter-pick faces, out-of-coins window.
#include <cmath>

#include "content/art/style.h"

namespace content::art {

using namespace common;

namespace {

// Two nested plates make the box: a gold one, then a dark one inset by 2 on each side, which
// leaves an even gold rim. The outer plate ends at h - 2 and the inner at h - 4; change their
// sizes together or the rim becomes uneven.
void amountBox(Canvas& c, const std::string& caption) {
    const double w = c.width(), h = c.height();
    cairo_t* cr = c.cr();
    withShadow(c, 0, 1, 2, 0.5, [&](cairo_t* k) {
        roundedRect(k, 1, 1, w - 2, h - 3, 7);
        setLinear(k, 0, 0, 0, h, goldStops());
        cairo_fill(k);
    });
    roundedRect(cr, 3, 3, w - 6, h - 7, 5);
    setLinear(cr, 0, 3, 0, h - 4, {{0, Color::hex(0x12031F)}, {1, Color::hex(0x3A0D5A)}});
    cairo_fill(cr);
    // caption strip at the bottom; the amount is drawn over the upper part by the game
    label(c, caption, w / 2, h - 8.5, 6.5, w - 12, Color::hex(0xFFD34A));
}

// Draws the plus or minus sign on a round button. Both signs share the horizontal bar, and the
// plus adds an upright one. The bars overlap in a single path, but they run the same way round, so
// the default winding rule keeps the crossing filled.
void arrowButton(Canvas& c, bool up, bool pressed) {
    roundButton(c, Color::hex(0x7FD4FF), Color::hex(0x0B5FB8), pressed, [up](cairo_t* cr, double cx, double cy, double r) {
        if (up) {  // plus
            cairo_rectangle(cr, cx - r * 0.7, cy - r * 0.2, r * 1.4, r * 0.4);
            cairo_rectangle(cr, cx - r * 0.2, cy - r * 0.7, r * 0.4, r * 1.4);
        } else {
            cairo_rectangle(cr, cx - r * 0.7, cy - r * 0.2, r * 1.4, r * 0.4);
        }
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
    });
}

// Draws the loudspeaker, with two sound waves when on and a red cross when off. All measures are
// fractions of r, so the glyph scales with its button.
void speaker(cairo_t* cr, double cx, double cy, double r, bool on) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    polygonPath(cr, {{cx - r * 0.9, cy - r * 0.3}, {cx - r * 0.45, cy - r * 0.3}, {cx, cy - r * 0.8},
                     {cx, cy + r * 0.8}, {cx - r * 0.45, cy + r * 0.3}, {cx - r * 0.9, cy + r * 0.3}});
    cairo_fill(cr);
    cairo_set_line_width(cr, r * 0.16);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    if (on) {
        // Angle 0 points right, so -0.8 to 0.8 radians opens about 46 degrees above and below the
        // axis. Each wave is stroked on its own, which clears the path and keeps a line from
        // joining the two arcs.
        cairo_arc(cr, cx + r * 0.05, cy, r * 0.45, -0.8, 0.8);
        cairo_stroke(cr);
        cairo_arc(cr, cx + r * 0.05, cy, r * 0.8, -0.8, 0.8);
        cairo_stroke(cr);
    } else {
        cairo_move_to(cr, cx + r * 0.25, cy - r * 0.35); cairo_line_to(cr, cx + r * 0.9, cy + r * 0.35);
        cairo_move_to(cr, cx + r * 0.9, cy - r * 0.35); cairo_line_to(cr, cx + r * 0.25, cy + r * 0.35);
        // Both diagonals are already in the path, so one colour and one stroke serve the whole
        // cross. The white waves never reach this colour change.
        cairo_set_source_rgb(cr, 1, 0.3, 0.3);
        cairo_stroke(cr);
    }
}

// Draws the cup as one closed outline: along the top edge, down the right side to the foot, then
// back up the left side with the same offsets mirrored. An edit to one side needs its twin on the
// other.
void trophy(cairo_t* cr, double cx, double cy, double r) {
    cairo_set_source_rgb(cr, 1, 0.85, 0.2);
    cairo_move_to(cr, cx - r * 0.6, cy - r * 0.7);
    cairo_line_to(cr, cx + r * 0.6, cy - r * 0.7);
    cairo_curve_to(cr, cx + r * 0.6, cy + r * 0.1, cx + r * 0.2, cy + r * 0.2, cx + r * 0.12, cy + r * 0.3);
    cairo_line_to(cr, cx + r * 0.12, cy + r * 0.55);
    cairo_line_to(cr, cx + r * 0.45, cy + r * 0.75);
    cairo_line_to(cr, cx - r * 0.45, cy + r * 0.75);
    cairo_line_to(cr, cx - r * 0.12, cy + r * 0.55);
    cairo_line_to(cr, cx - r * 0.12, cy + r * 0.3);
    cairo_curve_to(cr, cx - r * 0.2, cy + r * 0.2, cx - r * 0.6, cy + r * 0.1, cx - r * 0.6, cy - r * 0.7);
    cairo_close_path(cr);
    // The path is kept so that the brown rim follows exactly the shape just filled.
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.5, 0.3, 0);
    cairo_set_line_width(cr, r * 0.08);
    cairo_stroke(cr);
    cairo_set_line_width(cr, r * 0.14);
    // Gold has to be set again because the rim left brown as the source.
    cairo_set_source_rgb(cr, 1, 0.85, 0.2);
    // The handles are half circles that bulge outwards. This one runs from 90 to 270 degrees
    // through the left, the other from -90 to 90 through the right.
    cairo_arc(cr, cx - r * 0.6, cy - r * 0.35, r * 0.28, M_PI / 2, 3 * M_PI / 2);
    cairo_stroke(cr);
    cairo_arc(cr, cx + r * 0.6, cy - r * 0.35, r * 0.28, -M_PI / 2, M_PI / 2);
    cairo_stroke(cr);
}

// The letter "i" of the machine info button.
void infoGlyph(cairo_t* cr, double cx, double cy, double r) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_arc(cr, cx, cy - r * 0.52, r * 0.16, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_rectangle(cr, cx - r * 0.13, cy - r * 0.22, r * 0.26, r * 0.82);
    cairo_fill(cr);
    // The foot starts at 0.48 r and the stem ends at 0.6 r, so they overlap and no gap shows
    // between them.
    cairo_rectangle(cr, cx - r * 0.3, cy + r * 0.48, r * 0.6, r * 0.14);
    cairo_fill(cr);
}

// The red and grey faces differ only in the body colour; box and cross have the same geometry, so
// one can replace the other in place.
void wrongFace(Canvas& c, bool colored) {
    const double w = c.width(), h = c.height();
    cairo_t* cr = c.cr();
    const Color body = colored ? Color::hex(0xD0102A) : Color::hex(0x6E6E74);
    withShadow(c, 0, 1.5, 3, 0.5, [&](cairo_t* k) {
        fillGlossyBox(k, 3, 3, w - 6, h - 7, 9, body.shade(0.35), body.shade(-0.3), 2);
    });
    cairo_set_line_width(cr, w * 0.12);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The two strokes run between 0.3 and 0.66 of the height, which centres the cross at 0.48,
    // slightly above the middle.
    cairo_move_to(cr, w * 0.32, h * 0.3); cairo_line_to(cr, w * 0.68, h * 0.66);
    cairo_move_to(cr, w * 0.68, h * 0.3); cairo_line_to(cr, w * 0.32, h * 0.66);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_save(cr); cairo_translate(cr, 0.8, 1.5); cairo_stroke_preserve(cr); cairo_restore(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_stroke(cr);
}

}  // namespace

// Fills the registry with one drawing function per picture name. Nothing is drawn here: each
// function runs later, on the canvas it is given, and none of them uses the random generator.
// Names ending in "-over.png" are the pressed looks.
void addControls(Registry& r) {
    struct Big { const char* name; const char* text; Color top, bottom; };
    for (const Big& b : {Big{"spinbutton", "SPIN", Color::hex(0x9CFF5A), Color::hex(0x138A12)},
                         Big{"stopbutton", "STOP", Color::hex(0xFF8A7A), Color::hex(0xB00A12)},
                         Big{"autoplaybutton", "AUTO", Color::hex(0xFFD77A), Color::hex(0xC26A00)}}) {
        for (bool pressed : {false, true}) {
            const std::string name = std::string(b.name) + (pressed ? "-over.png" : ".png");
            // b is captured by value because the list it refers to is gone once the loop ends,
            // while the function lives on in the registry. Its name and text point at string
            // literals, which stay valid.
            r[name] = [b, pressed](Canvas& c, Rng&) { pillButton(c, b.text, b.top, b.bottom, pressed); };
        }
    }
    for (bool pressed : {false, true}) {
        const std::string suffix = pressed ? "-over.png" : ".png";
        r["doubleButton" + suffix] = [pressed](Canvas& c, Rng&) {
            pillButton(c, "DOUBLE", Color::hex(0x7FD4FF), Color::hex(0x0B4FA8), pressed);
        };
        r["tripleButton" + suffix] = [pressed](Canvas& c, Rng&) {
            pillButton(c, "TRIPLE", Color::hex(0xE59BFF), Color::hex(0x6A0C9E), pressed);
        };
        r["decreasebet" + suffix] = [pressed](Canvas& c, Rng&) { arrowButton(c, false, pressed); };
        r["increasebet" + suffix] = [pressed](Canvas& c, Rng&) { arrowButton(c, true, pressed); };
        r["mapButton" + suffix] = [pressed](Canvas& c, Rng&) {
            pillButton(c, "MAP", Color::hex(0xFFE58A), Color::hex(0xB86A00), pressed);
        };
        for (bool on : {true, false}) {
            // Together with the outer loop this gives four names, from "volumebutton-on.png" to
            // "volumebutton-off-over.png". on selects the glyph, pressed the look of the button.
            r[std::string("volumebutton-") + (on ? "on" : "off") + suffix] = [pressed, on](Canvas& c, Rng&) {
                roundButton(c, Color::hex(0x8A5CFF), Color::hex(0x35108A), pressed,
                            [on](cairo_t* cr, double cx, double cy, double rr) { speaker(cr, cx, cy, rr, on); });
            };
        }
        r["highscorebutton" + suffix] = [pressed](Canvas& c, Rng&) {
            // trophy has the signature of the glyph callback (context, centre, radius), so it is
            // passed without a lambda. infoGlyph below works the same way.
            roundButton(c, Color::hex(0x8A5CFF), Color::hex(0x35108A), pressed, trophy);
        };
        r["infobutton" + suffix] = [pressed](Canvas& c, Rng&) {
            roundButton(c, Color::hex(0x5CC8FF), Color::hex(0x0B4F9A), pressed, infoGlyph);
        };
        // A tab of the machine info screen; the pressed look is the open tab.
        r["info_tab" + suffix] = [pressed](Canvas& c, Rng&) {
            const double w = c.width(), h = c.height();
            roundedRect(c.cr(), 1, 1, w - 2, h - 2, 8);
            // The vectors are spelled out because bare braced lists cannot be the branches of a
            // conditional expression.
            setLinear(c.cr(), 0, 0, 0, h, pressed ? std::vector<Stop>{{0, Color::hex(0xFFE58A)}, {1, Color::hex(0xB86A00)}}
                                                  : std::vector<Stop>{{0, Color::hex(0x7A4FB0)}, {1, Color::hex(0x2A0C4A)}});
            cairo_fill_preserve(c.cr());
            setColor(c.cr(), Color::hex(0x3A1A00));
            cairo_set_line_width(c.cr(), 1);
            cairo_stroke(c.cr());
        };
    }
    r["credits.png"] = [](Canvas& c, Rng&) { amountBox(c, "COINS"); };
    r["totalbet.png"] = [](Canvas& c, Rng&) { amountBox(c, "TOTAL BET"); };
    r["totalwin.png"] = [](Canvas& c, Rng&) { amountBox(c, "WIN"); };
    r["rubysbg.png"] = [](Canvas& c, Rng&) {
        // frame of the level box: the level bar shows through the window at (28, 22)
        cairo_t* cr = c.cr();
        const double w = c.width(), h = c.height();
        // Under the even-odd rule the inner rectangle is a hole in the outer one, so the window
        // stays transparent. Both must be in the path before the fill.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        roundedRect(cr, 1, 1, w - 2, h - 2, 9);
        roundedRect(cr, 28, 22, 93, h - 24 - 2, 3);
        setLinear(cr, 0, 0, 0, h, goldStops());
        cairo_fill(cr);
        // The winding rule is put back so that the shapes after the frame fill normally.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        // Traces the window's edge again: h - 26 equals the h - 24 - 2 above, and the two must
        // change together.
        roundedRect(cr, 28, 22, 93, h - 26, 3);
        setColor(cr, Color::hex(0x3A1A00));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        gem(cr, 15, 30, 24, palette::ruby);
    };
    r["ruby.png"] = [](Canvas& c, Rng&) {
        withShadow(c, 0, 2, 3, 0.45, [&](cairo_t* cr) { gem(cr, 32, 33, 58, palette::ruby); });
    };
    r["line.png"] = [](Canvas& c, Rng&) {
        cairo_t* cr = c.cr();
        cairo_rectangle(cr, 0, 0, c.width(), c.height());
        // The bright stop sits at 0.4, so the shine lies a little above the middle of the line.
        setLinear(cr, 0, 0, 0, c.height(), {{0, Color::hex(0x7A4A00)}, {0.4, Color::hex(0xFFF2A8)}, {1, Color::hex(0x9A6200)}});
        cairo_fill(cr);
    };
    r["reel_shade.png"] = [](Canvas& c, Rng&) {
        // darkens the top and bottom rows a little, as if the reels curve away
        setLinear(c.cr(), 0, 0, 0, c.height(), {{0, Color::hex(0x000000, 0.75)}, {0.28, Color::hex(0x000000, 0)},
                                                {0.72, Color::hex(0x000000, 0)}, {1, Color::hex(0x000000, 0.75)}});
        // Paints the whole canvas without a path. Between the stops at 0.28 and 0.72 the alpha is
        // 0, so on a height of 300 the rows from 84 to 216 stay clear.
        cairo_paint(c.cr());
    };
    r["wrong-colored.png"] = [](Canvas& c, Rng&) { wrongFace(c, true); };
    r["wrong-grayed.png"] = [](Canvas& c, Rng&) { wrongFace(c, false); };
    // These two copy the functions stored just above, so they must come after those lines.
    r["gambleAssets/oneOutOfFour/wrong-colored.png"] = r["wrong-colored.png"];
    r["gambleAssets/oneOutOfFour/wrong-grayed.png"] = r["wrong-grayed.png"];
    r["invisimg.png"] = [](Canvas&, Rng&) {};  // fully transparent on purpose: a touch area
    r["inviteHighlight.png"] = [](Canvas& c, Rng&) {
        roundedRect(c.cr(), 2, 2, c.width() - 4, c.height() - 4, 10);
        setColor(c.cr(), Color::hex(0xFFFFFF, 0.28));
        // Fill and rim are both translucent, so whatever lies under the highlight still shows
        // through.
        cairo_fill_preserve(c.cr());
        setColor(c.cr(), Color::hex(0xFFE680, 0.9));
        cairo_set_line_width(c.cr(), 2);
        cairo_stroke(c.cr());
    };
    // The machine info screen: a panel with its close button; the game writes the pays, lines
    // and figures over it.
    r["info_panel.png"] = [](Canvas& c, Rng&) {
        framedPanel(c, 4, 4, c.width() - 8, c.height() - 10, 16, palette::purpleDark);
        // Comes after the panel so that the cross lies on top of it.
        closeCross(c.cr(), c.width(), true);
    };
    r["nocoins.png"] = [](Canvas& c, Rng&) {
        const double w = c.width();
        framedPanel(c, 4, 4, w - 8, c.height() - 10, 18);
        title(c, "OUT OF COINS!", w / 2, 26, 22, w - 60);
        // two rows matching the buttons of 277 x 58 below the title
        const char* rows[] = {"Visit the shop", "Invite friends: +200"};
        for (int i = 0; i < 2; ++i) {
            // The rows start at 52 and 118. Each is 54 high, which leaves a gap of 12 between
            // them.
            const double y = 52 + i * 66;
            roundedRect(c.cr(), (w - 270) / 2, y, 270, 54, 12);
            setLinear(c.cr(), 0, y, 0, y + 54, {{0, i == 0 ? Color::hex(0x7CFF62) : Color::hex(0x6FA8FF)},
                                               {1, i == 0 ? Color::hex(0x118A10) : Color::hex(0x1A3FA0)}});
            cairo_fill(c.cr());
            // y + 27 is half the row's height, which places the text at the row's middle.
            label(c, rows[i], w / 2, y + 27, 18, 250);
        }
        closeCross(c.cr(), w, true);
    };
}

}  // namespace content::art
