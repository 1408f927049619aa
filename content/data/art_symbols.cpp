// Symbol pictures: a plate per symbol with an emoji, a seven, BAR, or the special symbols, each
// clearly set apart (gold wild, rainbow scatter star, red bonus gift, faceted ruby).
#include <cmath>

#include "content/data/art.h"

namespace content::data::art {
namespace {

using common::Canvas;
using common::Color;

// The white shape is there to cast the shadow, and the glossy box then covers it exactly. shine
// repeats this 3-point inset and the radius of 10, so change them together.
void plate(Canvas& c, double x, double y, double w, double h, Color top, Color bottom) {
    const double inset = 3;
    common::withShadow(c, 0, 1.5, 2, 0.45, [&](cairo_t* cr) {
        common::roundedRect(cr, x + inset, y + inset, w - 2 * inset, h - 2 * inset, 10);
        common::setColor(cr, Color::hex(0xFFFFFF));
        cairo_fill(cr);
    });
    common::fillGlossyBox(c.cr(), x + inset, y + inset, w - 2 * inset, h - 2 * inset, 10, top, bottom, 1.6);
}

// Outline and shadow scale with the text: size 22 gives an outline of 3.08 and a shadow of 1.32.
// fill is taken by value and moved into the style.
void label(Canvas& c, const std::string& text, double cx, double cy, double size, std::vector<common::Stop> fill,
           Color outline, double maxWidth) {
    common::TextStyle st;
    st.font = common::Font::Title;
    st.size = size;
    st.fill = std::move(fill);
    st.outline = outline;
    st.outlineWidth = size * 0.14;
    st.shadow = size * 0.06;
    st.maxWidth = maxWidth;
    common::drawText(c, text, cx, cy, st);
}

// A sweep of light across the box at `phase` (0..1), for animated frames.
void shine(cairo_t* cr, double x, double y, double w, double h, double phase) {
    cairo_save(cr);
    common::roundedRect(cr, x + 3, y + 3, w - 6, h - 6, 10);
    cairo_clip(cr);
    // The band's start travels from x - w at phase 0 to x + 2w at phase 1, and phase 0.5 puts it
    // at x + w / 2. The clip keeps the paint inside the plate's rounded shape.
    const double sx = x - w + phase * 3 * w;
    common::setLinear(cr, sx, y, sx + w * 0.6, y + h,
                      {{0, Color::hex(0xFFFFFF, 0)}, {0.5, Color::hex(0xFFFFFF, 0.55)}, {1, Color::hex(0xFFFFFF, 0)}});
    cairo_paint(cr);
    cairo_restore(cr);
}

// Every point is a multiple of r, so the gem scales as a whole. It reaches r to both sides and
// below the centre but 0.8r above it. The facets reuse the outline's corners, so moving a corner
// means changing it in both places.
void ruby(cairo_t* cr, double cx, double cy, double r) {
    const std::vector<std::pair<double, double>> outline = {
        {cx - r, cy - r * 0.3}, {cx - r * 0.55, cy - r * 0.8}, {cx + r * 0.55, cy - r * 0.8}, {cx + r, cy - r * 0.3}, {cx, cy + r}};
    common::polygonPath(cr, outline);
    common::setLinear(cr, cx - r, cy - r, cx + r, cy + r, {{0, Color::hex(0xFF5C8A)}, {0.5, Color::hex(0xD0103A)}, {1, Color::hex(0x6D0020)}});
    cairo_fill_preserve(cr);
    common::setColor(cr, Color::hex(0x3d0010));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // Facets.
    common::polygonPath(cr, {{cx - r * 0.55, cy - r * 0.8}, {cx - r * 0.3, cy - r * 0.3}, {cx + r * 0.3, cy - r * 0.3}, {cx + r * 0.55, cy - r * 0.8}});
    common::setColor(cr, Color::hex(0xFFFFFF, 0.35));
    cairo_fill(cr);
    common::polygonPath(cr, {{cx - r * 0.3, cy - r * 0.3}, {cx, cy + r}, {cx + r * 0.3, cy - r * 0.3}});
    common::setColor(cr, Color::hex(0xFFFFFF, 0.15));
    cairo_fill(cr);
    // Darkening the left side and leaving the right one plain makes the flat shape look cut.
    common::polygonPath(cr, {{cx - r, cy - r * 0.3}, {cx - r * 0.3, cy - r * 0.3}, {cx, cy + r}});
    common::setColor(cr, Color::hex(0x000000, 0.15));
    cairo_fill(cr);
}

}  // namespace

// Draws one symbol into the given cell, with phase choosing the animation frame. Bar, scatter,
// bonus, ruby and landmark ignore phase, so their frames are identical. The switch has no default,
// so an art value without a case draws nothing.
void symbol(Canvas& c, const CitySpec& city, const SymbolSpec& s, double x, double y, double w, double h, double phase) {
    cairo_t* cr = c.cr();
    const auto& t = city.theme;
    const double cx = x + w / 2, cy = y + h / 2;
    // Phase 0.25 gives 1.08 and 0.75 gives 0.92. Phases 0 and 1 both give 1, so the size loops
    // without a jump.
    const double pulse = 1 + 0.08 * std::sin(phase * 2 * M_PI);
    switch (s.art) {
        case SymbolArt::Emoji: {
            // Tier 3 and up gets the accent colour, tiers 1 and 2 the lightened sky, and lower
            // ones the horizon.
            const Color base = s.tier >= 3 ? t.accent : (s.tier >= 1 ? t.sky.shade(0.35) : t.horizon.shade(0.2));
            plate(c, x, y, w, h, base.shade(0.45), base.shade(-0.35));
            const double size = (s.tier >= 3 ? 54 : 50) * (s.animated ? pulse : 1);
            common::drawEmoji(cr, s.glyph, cx, cy, size);
            if (s.animated) {
                // Half a turn over the whole phase brings a four-pointed star back to its starting
                // look, so the loop closes.
                common::starPath(cr, x + w * 0.78, y + h * 0.22, 8 * pulse, 1.5, 4, phase * M_PI);
                common::setColor(cr, Color::hex(0xFFFFFF, 0.9));
                cairo_fill(cr);
                shine(cr, x, y, w, h, phase);
            }
            break;
        }
        case SymbolArt::Seven: {
            plate(c, x, y, w, h, Color::hex(0xFFFFFF), Color::hex(0xB9C3CF));
            const double size = 62 * (s.animated ? pulse : 1);
            label(c, "7", cx, cy + 1, size, {{0, Color::hex(0xFF6B6B)}, {0.5, Color::hex(0xE00000)}, {1, Color::hex(0x7A0000)}},
                  Color::hex(0xFFD24A), w - 10);
            if (s.animated) shine(cr, x, y, w, h, phase);
            break;
        }
        case SymbolArt::Bar: {
            plate(c, x, y, w, h, Color::hex(0x3A3A3A), Color::hex(0x050505));
            // The gold bar is w - 18 wide and its text is limited to w - 22, which leaves 2 points
            // free at both ends.
            common::roundedRect(cr, x + 9, cy - 13, w - 18, 26, 5);
            common::setLinear(cr, 0, cy - 13, 0, cy + 13, {{0, Color::hex(0xFFF1A8)}, {0.5, Color::hex(0xE2A72E)}, {1, Color::hex(0x8A5A00)}});
            cairo_fill(cr);
            label(c, "BAR", cx, cy, 21, {{0, Color::hex(0x1A1A1A)}, {1, Color::hex(0x000000)}}, Color::hex(0xFFFFFF, 0.6), w - 22);
            break;
        }
        case SymbolArt::Wild: {
            plate(c, x, y, w, h, Color::hex(0xFFF2A6), Color::hex(0xC07A00));
            // One fifth of a turn maps a five-pointed star onto itself, so phases 0 and 1 match.
            // The turn follows phase even when the symbol is not marked animated, unlike the pulse
            // and the shine.
            common::starPath(cr, cx, cy - 6, 30, 13, 5, -M_PI / 2 + phase * 2 * M_PI / 5);
            common::setColor(cr, Color::hex(0xFFFFFF, 0.45));
            cairo_fill(cr);
            label(c, "WILD", cx, cy + 4, 22 * (s.animated ? pulse : 1), {{0, Color::hex(0xD38CFF)}, {1, Color::hex(0x5B0FA8)}},
                  Color::hex(0xFFFFFF), w - 8);
            if (s.animated) shine(cr, x, y, w, h, phase);
            break;
        }
        case SymbolArt::Scatter: {
            plate(c, x, y, w, h, Color::hex(0x4CC9F0), Color::hex(0x1B2A8A));
            // The star sits 5 points above the middle to leave room for the label near the cell's
            // bottom edge.
            common::starPath(cr, cx, cy - 5, 28, 12, 5, -M_PI / 2);
            common::setLinear(cr, cx - 28, cy - 30, cx + 28, cy + 20,
                              {{0, Color::hex(0xFF595E)}, {0.3, Color::hex(0xFFCA3A)}, {0.6, Color::hex(0x8AC926)}, {1, Color::hex(0x6A4C93)}});
            cairo_fill_preserve(cr);
            common::setColor(cr, Color::hex(0xFFFFFF));
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            label(c, "SCATTER", cx, y + h - 14, 12, {{0, Color::hex(0xFFFFFF)}, {1, Color::hex(0xBDE0FE)}}, Color::hex(0x0A1150), w - 10);
            break;
        }
        case SymbolArt::Bonus: {
            plate(c, x, y, w, h, Color::hex(0xFF6B6B), Color::hex(0x8A0010));
            common::drawEmoji(cr, "🎁", cx, cy - 6, 40);
            label(c, "BONUS", cx, y + h - 14, 14, {{0, Color::hex(0xFFF6C2)}, {1, Color::hex(0xFFC300)}}, Color::hex(0x4A0000), w - 10);
            break;
        }
        case SymbolArt::Ruby: {
            // No plate: the game lays the worth over the gem.
            common::setRadial(cr, cx, cy, 0, w / 2, {{0, Color::hex(0xFF8FAB, 0.55)}, {1, Color::hex(0xFF0040, 0)}});
            // This paint is not clipped to the cell. The glow reaches alpha 0 at w / 2 from the
            // centre, so it stays inside as long as the cell is at least as high as it is wide.
            cairo_paint(cr);
            ruby(cr, cx, cy - 2, w * 0.36);
            break;
        }
        // tallLandmark draws its own plate and frame, so plate is not called here.
        case SymbolArt::Landmark: tallLandmark(c, city, x, y, w, h); break;
    }
}

}  // namespace content::data::art
