// The settings panel: its gear button for the top bars, the framed panel and its title, the
// focus highlight of a row, the level slider (groove, gold fill, knob), the on/off switch and
// the plate of a choice.
#include <cmath>

#include "content/art/style.h"

namespace content::art {

using namespace common;

namespace {

// Builds a cogwheel with a round hole as one path. Its signature matches the callback roundButton
// expects, so it can be passed there directly.
void gear(cairo_t* cr, double cx, double cy, double r) {
    constexpr int kTeeth = 8;
    cairo_new_path(cr);
    for (int i = 0; i < kTeeth * 2; ++i) {
        // The 16 arcs are centred 22.5 degrees apart and reach about 8.7 degrees to either side.
        // The first covers -8.7 to 8.7 and the second 13.8 to 31.2. cairo_arc bridges the gap of
        // about 5 degrees with a straight line, which forms the sloping flank of a tooth.
        const double a0 = M_PI * i / kTeeth - M_PI / (kTeeth * 2.6), a1 = M_PI * i / kTeeth + M_PI / (kTeeth * 2.6);
        // Even steps lie on the full radius and make the teeth; odd steps lie at 0.74 r and make
        // the valleys.
        const double rr = i % 2 == 0 ? r : r * 0.74;
        cairo_arc(cr, cx, cy, rr, a0, a1);
    }
    cairo_close_path(cr);
    // Starts the hole without a current point, so no line is drawn to it from the outline. The
    // even-odd rule below then leaves the inner circle unfilled.
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, cx, cy, r * 0.32, 2 * M_PI, 0);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_save(cr);
    cairo_translate(cr, 0.5, 0.8);
    cairo_fill_preserve(cr);
    cairo_restore(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
}

// Layers a gold pill, a coloured pill inside it, the word and the knob, all centred on y = (h - 1)
// / 2. Both states share the geometry; `on` picks colours, word and side.
void switchFace(Canvas& c, bool on) {
    const double w = c.width(), h = c.height();
    cairo_t* cr = c.cr();
    withShadow(c, 0, 1, 1.5, 0.5, [&](cairo_t* k) {
        roundedRect(k, 1, 1, w - 2, h - 3, (h - 3) / 2);
        setLinear(k, 0, 0, 0, h, goldStops());
        cairo_fill(k);
    });
    roundedRect(cr, 3, 3, w - 6, h - 7, (h - 7) / 2);
    const Color body = on ? palette::green : Color::hex(0x3A0D5A);
    setLinear(cr, 0, 3, 0, h - 4, {{0, body.shade(-0.35)}, {1, body.shade(0.2)}});
    cairo_fill(cr);
    // The word stands on the side away from the knob: at 0.36 w when on, at 0.64 w when off.
    label(c, on ? "ON" : "OFF", on ? w * 0.36 : w * 0.64, h / 2 - 0.5, h * 0.42, 0,
          on ? Color::hex(0xFFFFFF) : Color::hex(0xB9A6C9));
    // The knob is 1 pixel larger in radius than the inner pill and sticks out 1 pixel past its
    // end. With w = 60 and h = 27, kr is 11 and kx is 47 when on, reaching x 58, or 13 when off,
    // reaching back to x 2.
    const double kr = (h - 7) / 2 + 1, kx = on ? w - 3 - kr + 1 : 3 + kr - 1, ky = (h - 1) / 2;
    cairo_arc(cr, kx, ky, kr, 0, 2 * M_PI);
    setLinear(cr, 0, ky - kr, 0, ky + kr, silverStops());
    cairo_fill_preserve(cr);
    setColor(cr, Color::hex(0x3A1A00, 0.8));
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
}

}  // namespace

// Registers the panel's pictures; the painters run later and take their measures from the canvas
// they are given.
void addSettingsPanel(Registry& r) {
    for (bool pressed : {false, true}) {
        r[std::string("settingsbutton") + (pressed ? "-over.png" : ".png")] = [pressed](Canvas& c, Rng&) {
            roundButton(c, Color::hex(0x8A5CFF), Color::hex(0x35108A), pressed, gear);
        };
    }
    r["settings_panel.png"] = [](Canvas& c, Rng&) { framedPanel(c, 4, 4, c.width() - 8, c.height() - 10, 18); };
    r["settings_title.png"] = [](Canvas& c, Rng&) {
        title(c, "SETTINGS", c.width() / 2, c.height() / 2, 24, c.width() - 6);
    };
    r["settings_focus.png"] = [](Canvas& c, Rng&) {
        roundedRect(c.cr(), 1.5, 1.5, c.width() - 3, c.height() - 3, 8);
        setColor(c.cr(), Color::hex(0xFFFFFF, 0.16));
        cairo_fill_preserve(c.cr());
        setColor(c.cr(), Color::hex(0xFFE680, 0.95));
        cairo_set_line_width(c.cr(), 1.6);
        cairo_stroke(c.cr());
    };
    r["settings_track.png"] = [](Canvas& c, Rng&) {
        const double w = c.width(), h = c.height();
        roundedRect(c.cr(), 0.5, 0.5, w - 1, h - 1, (h - 1) / 2);
        setLinear(c.cr(), 0, 0, 0, h, {{0, Color::hex(0x0C0216)}, {1, Color::hex(0x2E0A48)}});
        cairo_fill_preserve(c.cr());
        // Changing the source keeps the preserved path, so the same pill is filled dark and then
        // outlined in gold.
        setLinear(c.cr(), 0, 0, 0, h, goldStops());
        cairo_set_line_width(c.cr(), 1);
        cairo_stroke(c.cr());
    };
    r["settings_fill.png"] = [](Canvas& c, Rng&) {
        const double w = c.width(), h = c.height();
        // The 2 pixel inset keeps the fill clear of the track's 1 pixel gold rim when both
        // pictures have the same size.
        roundedRect(c.cr(), 2, 2, w - 4, h - 4, (h - 4) / 2);
        setLinear(c.cr(), 0, 2, 0, h - 2, {{0, Color::hex(0xFFF2A8)}, {0.5, palette::gold}, {1, palette::orange}});
        cairo_fill(c.cr());
    };
    r["settings_knob.png"] = [](Canvas& c, Rng&) {
        const double w = c.width();
        // The coin is measured from the width alone, so the height must suit it. A width of 24
        // gives radius 10 and a span from y 1.5 to 21.5.
        withShadow(c, 0, 1, 1.5, 0.55, [&](cairo_t* cr) { coin(cr, w / 2, w / 2 - 0.5, w / 2 - 2); });
    };
    // The plate of a choice: the name stands in the middle between two arrows.
    r["settings_choice.png"] = [](Canvas& c, Rng&) {
        const double w = c.width(), h = c.height();
        cairo_t* cr = c.cr();
        roundedRect(cr, 1, 1, w - 2, h - 2, (h - 2) / 2);
        setLinear(cr, 0, 0, 0, h, {{0, Color::hex(0x0C0216)}, {1, Color::hex(0x2E0A48)}});
        cairo_fill_preserve(cr);
        setLinear(cr, 0, 0, 0, h, goldStops());
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        for (int side : {-1, 1}) {
            // `side` mirrors one triangle for both ends. With w = 120 and h = 30 the left arrow
            // runs from its tip at 6 to 15, and the right one from its tip at 114 back to 105.
            const double tip = side < 0 ? 6 : w - 6, back = tip - side * h * 0.3;
            cairo_move_to(cr, tip, h / 2);
            cairo_line_to(cr, back, h * 0.27);
            cairo_line_to(cr, back, h * 0.73);
            cairo_close_path(cr);
            setColor(cr, palette::gold);
            cairo_fill(cr);
        }
    };
    r["settings_switch-on.png"] = [](Canvas& c, Rng&) { switchFace(c, true); };
    r["settings_switch-off.png"] = [](Canvas& c, Rng&) { switchFace(c, false); };
}

}  // namespace content::art
