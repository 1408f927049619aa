// The alerts' art: a gold-rimmed purple panel cut into a top end, a middle band the game
// stretches to the height of its texts, and a bottom end; and blank glossy buttons whose labels
// the game writes. The band is the same in every row, so stretching it shows no seam.
#include <string>

#include <cairo.h>

#include "content/art/style.h"

namespace content::art {
using namespace common;
namespace {


constexpr double kWidth = 300, kCap = 24, kRadius = 14, kRim = 4;
// The whole panel as the three pictures see it: the top at y 0, the bottom at kFull.
constexpr double kFull = 200;

enum class Part { Top, Middle, Bottom };

void panelPart(Canvas& c, Part part) {
    cairo_t* cr = c.cr();
    // Where the whole panel lies in this picture's coordinates.
    const double y0 = part == Part::Top ? 0 : part == Part::Middle ? -kFull / 2 : -(kFull - kCap);
    // The rim: gold across, so every row of the middle band is alike.
    roundedRect(cr, 0, y0, kWidth, kFull, kRadius);
    setLinear(cr, 0, 0, kWidth, 0,
              {{0, Color::hex(0xB07A10)}, {0.15, Color::hex(0xFFE27A)}, {0.5, Color::hex(0xFFD34A)},
               {0.85, Color::hex(0xFFE27A)}, {1, Color::hex(0xB07A10)}});
    cairo_fill(cr);
    // The body: one purple, a light at the top and a shade at the bottom kept to the ends.
    roundedRect(cr, kRim, y0 + kRim, kWidth - 2 * kRim, kFull - 2 * kRim, kRadius - kRim);
    setColor(cr, palette::purple);
    cairo_fill_preserve(cr);
    setColor(cr, Color::hex(0x3A1A00, 0.8));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    if (part == Part::Top) {
        cairo_save(cr);
        roundedRect(cr, kRim, y0 + kRim, kWidth - 2 * kRim, kFull - 2 * kRim, kRadius - kRim);
        cairo_clip(cr);
        cairo_rectangle(cr, 0, 0, kWidth, kCap);
        setLinear(cr, 0, kRim, 0, kCap, {{0, Color::hex(0xFFFFFF, 0.28)}, {1, Color::hex(0xFFFFFF, 0)}});
        cairo_fill(cr);
        cairo_restore(cr);
    } else if (part == Part::Bottom) {
        cairo_save(cr);
        roundedRect(cr, kRim, y0 + kRim, kWidth - 2 * kRim, kFull - 2 * kRim, kRadius - kRim);
        cairo_clip(cr);
        cairo_rectangle(cr, 0, 0, kWidth, kCap);
        setLinear(cr, 0, 0, 0, kCap - kRim, {{0, Color::hex(0x000000, 0)}, {1, Color::hex(0x000000, 0.3)}});
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

}  // namespace

void addDialogs(Registry& r) {
    r["alert_top.png"] = [](Canvas& c, Rng&) { panelPart(c, Part::Top); };
    r["alert_middle.png"] = [](Canvas& c, Rng&) { panelPart(c, Part::Middle); };
    r["alert_bottom.png"] = [](Canvas& c, Rng&) { panelPart(c, Part::Bottom); };
    for (int n = 1; n <= 3; ++n)
        for (bool pressed : {false, true}) {
            const std::string name = "alert_button" + std::to_string(n) + (pressed ? "-over" : "") + ".png";
            r[name] = [pressed](Canvas& c, Rng&) {
                pillButton(c, "", Color::hex(0x7CE85A), Color::hex(0x138A12), pressed);
            };
        }
}

}  // namespace content::art
