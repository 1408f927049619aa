// Machine package pictures other than the symbols: backgrounds, the payline numbers, the top bar,
// the sparkle, the gamble card back and the closed pick boxes.
#include <cmath>
#include <string>

#include "content/data/art.h"
#include "content/data/machine_definition.h"

namespace content::data::art {
namespace {

using common::Canvas;
using common::Color;
using common::Stop;
namespace g = geometry;

// The reel window in the 568-point background (the 480-point screen starts 44 points in).
constexpr double kBleed = 44;
// Screen x positions shift right by the bleed, since 568 = 480 + 2 * 44. The y positions are taken
// over unshifted, as the bleed widens the picture and adds no height.
constexpr double kWinX = kBleed + g::kPlaceX, kWinY = g::kWindowTop;
constexpr double kWinW = g::kReelWidth, kWinH = g::kWindowHeight;

// Collects a row of boxes in one path and fills it once, so overlapping boxes in a translucent
// colour do not blend twice. The next box starts between 4 points inside the last one and 3 points
// past it. Widths start at 14, so x grows by at least 14 - 4 = 10 a turn and the loop ends. The 2
// extra points of height carry the row just below the baseline.
void skyline(cairo_t* cr, common::Rng& rng, double baseline, double minH, double maxH, Color color) {
    common::setColor(cr, color);
    for (double x = -10; x < 580;) {
        const double w = rng.range(14, 34), h = rng.range(minH, maxH);
        cairo_rectangle(cr, x, baseline - h, w, h + 2);
        x += w + rng.range(-4, 3);
    }
    cairo_fill(cr);
}

// Scatters small lights over a band that ends 4 points above the baseline. The positions take no
// account of the boxes skyline drew, so maxH has to be chosen to suit that row's heights. Rounding
// down puts the squares on whole points.
void windows(cairo_t* cr, common::Rng& rng, double baseline, double maxH, Color color) {
    common::setColor(cr, color);
    for (int i = 0; i < 140; ++i) {
        const double x = rng.range(0, 568), y = baseline - rng.range(4, maxH);
        cairo_rectangle(cr, std::floor(x), std::floor(y), 2, 2);
    }
    cairo_fill(cr);
}

}  // namespace

// Paints back to front, so the order of the steps decides what covers what. The bonus branch draws
// no random numbers, so an rng in the same state gives both pictures the same stars and skylines.
void cityBackground(Canvas& c, common::Rng& rng, const CitySpec& city, bool bonus) {
    cairo_t* cr = c.cr();
    const auto& t = city.theme;
    const Color sky = bonus ? t.sky.shade(-0.35) : t.sky;
    const Color horizon = bonus ? t.accent : t.horizon;
    common::setLinear(cr, 0, 0, 0, 320, {{0, sky}, {0.75, horizon}, {1, horizon.shade(-0.3)}});
    cairo_paint(cr);

    // Sun or glow behind the landmark; rays on the bonus picture.
    if (bonus) {
        // Cairo transforms points as they are added, so turning between wedges spreads them round
        // the pivot within one path. 24 turns of pi / 12 make a full circle. A wedge is about 6.6
        // degrees wide (30 to either side at 520) against a spacing of 15, so gaps stay between
        // the rays. The restore undoes the shift and turns for the steps below.
        cairo_save(cr);
        cairo_translate(cr, 284, 330);
        for (int i = 0; i < 24; ++i) {
            cairo_rotate(cr, M_PI / 12);
            cairo_move_to(cr, 0, 0);
            cairo_line_to(cr, -30, -520);
            cairo_line_to(cr, 30, -520);
            cairo_close_path(cr);
        }
        common::setColor(cr, Color::hex(0xFFFFFF, 0.08));
        cairo_fill(cr);
        cairo_restore(cr);
    }
    // The last stop has alpha 0, so painting the whole picture leaves no visible rim round the
    // glow.
    common::setRadial(cr, 470, 120, 0, 170, {{0, t.accent.shade(0.6).withAlpha(0.75)}, {1, t.accent.withAlpha(0)}});
    cairo_paint(cr);
    // Stars in the upper sky.
    common::setColor(cr, Color::hex(0xFFFFFF, 0.7));
    for (int i = 0; i < 60; ++i) {
        // Filling inside the loop clears the path. Otherwise cairo_arc would join a new star to
        // the previous one with a line.
        cairo_arc(cr, rng.range(0, 568), rng.range(0, 150), rng.range(0.4, 1.2), 0, 2 * M_PI);
        cairo_fill(cr);
    }

    // Far skyline, near skyline with lit windows, the landmark on both sides of the reels.
    skyline(cr, rng, 300, 30, 90, t.silhouette.shade(0.25).withAlpha(0.8));
    windows(cr, rng, 300, 80, t.accent.shade(0.5).withAlpha(0.7));
    common::setColor(cr, t.silhouette.shade(0.15).withAlpha(0.7));
    // landmark draws with the source set beforehand, so the colour or gradient has to be set ahead
    // of the call. This faint one stands on the far skyline's baseline, and the reel panel later
    // covers part of it.
    landmark(cr, t.landmark, 284, 300, 270);
    skyline(cr, rng, 320, 10, 40, t.silhouette);
    common::setLinear(cr, 0, 0, 0, 320, {{0, t.silhouette.shade(0.1)}, {1, t.silhouette}});
    // The side landmarks are centred near the edges of the 480-point screen, which lie at 44 and
    // 568 - 44 = 524. Unequal heights keep the two sides from mirroring each other.
    landmark(cr, t.landmark, 46, 320, 300);
    landmark(cr, t.landmark, 524, 320, 230);

    // The reel panel: dark glass with a gold rim and column lanes.
    common::withShadow(c, 0, 3, 6, 0.6, [&](cairo_t* cr2) {
        common::roundedRect(cr2, kWinX - 8, kWinY - 6, kWinW + 16, kWinH + 12, 10);
        common::setLinear(cr2, 0, kWinY, 0, kWinY + kWinH,
                          {{0, Color::hex(0x000000, 0.55)}, {0.5, Color::hex(0x000000, 0.35)}, {1, Color::hex(0x000000, 0.6)}});
        cairo_fill(cr2);
    });
    // The fill above used up its path, so the same outline is built again for the rim. Keep both
    // sets of numbers equal, or the rim comes away from the glass.
    common::roundedRect(cr, kWinX - 8, kWinY - 6, kWinW + 16, kWinH + 12, 10);
    common::setLinear(cr, 0, kWinY - 6, 0, kWinY + kWinH + 6,
                      {{0, t.accent.shade(0.5)}, {0.5, t.accent}, {1, t.accent.shade(-0.4)}});
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    for (int col = 0; col < g::kColumns; ++col) {
        // The step is one picture plus the gap after it, so the lanes follow the reel geometry
        // when its constants change.
        const double x = kWinX + col * (g::kPicsSize + g::kSpaceX);
        common::roundedRect(cr, x, kWinY, g::kPicsSize, kWinH, 6);
        common::setLinear(cr, x, 0, x + g::kPicsSize, 0,
                          {{0, Color::hex(0xFFFFFF, 0.04)}, {0.5, Color::hex(0xFFFFFF, 0.13)}, {1, Color::hex(0xFFFFFF, 0.04)}});
        cairo_fill(cr);
    }
    // The control strip below the reels.
    common::setLinear(cr, 0, 274, 0, 320, {{0, Color::hex(0x000000, 0.0)}, {0.3, Color::hex(0x000000, 0.45)}, {1, Color::hex(0x000000, 0.7)}});
    cairo_rectangle(cr, 0, 274, 568, 46);
    cairo_fill(cr);
}

void numbersOverlay(Canvas& c, const CitySpec& city) {
    const int n = city.lines;
    // The left side takes the odd line: 9 lines give 5 on the left (1 to 5) and 4 on the right (6
    // to 9). k restarts at 0 on the right, so both columns begin at the top.
    const int left = (n + 1) / 2;
    for (int i = 0; i < n; ++i) {
        const bool onLeft = i < left;
        const int k = onLeft ? i : i - left;
        const int count = onLeft ? left : n - left;
        const double x = onLeft ? kWinX - 20 : kWinX + kWinW + 20;
        // Spreads a column's badges evenly from 10 points below the window's top to 10 above its
        // bottom. With 5 badges the fractions are 0, 0.25, 0.5, 0.75 and 1. A single badge goes to
        // the middle, which also avoids dividing by zero.
        const double y = kWinY + 10 + (kWinH - 20) * (count > 1 ? k / double(count - 1) : 0.5);
        cairo_t* cr = c.cr();
        cairo_arc(cr, x, y, 8.5, 0, 2 * M_PI);
        common::setRadial(cr, x - 2, y - 3, 1, 10, {{0, city.theme.accent.shade(0.6)}, {1, city.theme.accent.shade(-0.3)}});
        cairo_fill_preserve(cr);
        common::setColor(cr, Color::hex(0x000000, 0.6));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        common::TextStyle st;
        st.font = common::Font::Bold;
        st.size = 9.5;
        st.fill = {{0, Color::hex(0xFFFFFF)}};
        st.outline = Color::hex(0x000000, 0.8);
        st.outlineWidth = 1.5;
        common::drawText(c, std::to_string(i + 1), x, y, st);
    }
}

void topMenu(Canvas& c, const CitySpec& city) {
    cairo_t* cr = c.cr();
    const auto& a = city.theme.accent;
    // The paint fills the whole canvas, while the gradient and the gold trim below are laid out
    // for a bar 26 points high.
    common::setLinear(cr, 0, 0, 0, 26, {{0, city.theme.sky.shade(0.25)}, {0.5, city.theme.sky.shade(-0.2)}, {1, city.theme.sky.shade(-0.55)}});
    cairo_paint(cr);
    common::setLinear(cr, 0, 0, 0, 13, {{0, Color::hex(0xFFFFFF, 0.25)}, {1, Color::hex(0xFFFFFF, 0.02)}});
    cairo_rectangle(cr, 0, 0, 568, 13);
    cairo_fill(cr);
    common::setLinear(cr, 0, 23, 0, 26, {{0, a.shade(0.5)}, {1, a.shade(-0.3)}});
    cairo_rectangle(cr, 0, 23, 568, 3);
    cairo_fill(cr);
    // Rivets.
    for (double x = 14; x < 568; x += 54) {
        // Centres run 14, 68 and on to 554, which leaves 14 points at both ends of the 568-point
        // bar.
        cairo_arc(cr, x, 11.5, 2, 0, 2 * M_PI);
        common::setRadial(cr, x - 0.6, 10.8, 0, 2.2, {{0, a.shade(0.7)}, {1, a.shade(-0.4)}});
        cairo_fill(cr);
    }
}

void topMenuBling(Canvas& c, const CitySpec& city) {
    cairo_t* cr = c.cr();
    // The glint lies between the two transparent stops at 0.35 and 0.65, about x 199 to 369, with
    // its peak at 284. Nothing opaque is drawn here, so the picture can lie over the bar.
    common::setLinear(cr, 0, 0, 568, 0,
                      {{0, Color::hex(0xFFFFFF, 0)}, {0.35, city.theme.accent.shade(0.6).withAlpha(0.0)},
                       {0.5, city.theme.accent.shade(0.7).withAlpha(0.55)}, {0.65, city.theme.accent.shade(0.6).withAlpha(0.0)},
                       {1, Color::hex(0xFFFFFF, 0)}});
    cairo_rectangle(cr, 0, 0, 568, 26);
    cairo_fill(cr);
    common::setLinear(cr, 0, 0, 0, 26, {{0, Color::hex(0xFFFFFF, 0.35)}, {0.4, Color::hex(0xFFFFFF, 0)}});
    cairo_rectangle(cr, 0, 0, 568, 26);
    cairo_fill(cr);
}

void topMenuHeader(Canvas& c, const CitySpec& city) {
    common::TextStyle st;
    st.font = common::Font::Script;
    st.size = 21;
    st.fill = {{0, Color::hex(0xFFF6C2)}, {0.5, city.theme.accent.shade(0.3)}, {1, city.theme.accent.shade(-0.35)}};
    st.outline = Color::hex(0x2a1500);
    st.outlineWidth = 2.2;
    st.shadow = 1.2;
    // Text centred within this limit keeps 4 points free on both sides for its outline and shadow.
    st.maxWidth = c.width() - 8;
    common::drawText(c, city.city, c.width() / 2, c.height() / 2, st);
}

void bling(Canvas& c) {
    cairo_t* cr = c.cr();
    // The centre is fixed rather than taken from the canvas. With a reach of 25 the big star spans
    // 5.5 to 55.5 across and 0.5 to 50.5 down.
    const double cx = 30.5, cy = 25.5;
    common::setRadial(cr, cx, cy, 0, 24, {{0, Color::hex(0xFFFFFF, 0.9)}, {0.25, Color::hex(0xFFE9A0, 0.45)}, {1, Color::hex(0xFFD040, 0)}});
    cairo_paint(cr);
    common::starPath(cr, cx, cy, 25, 2.5, 4);
    common::setColor(cr, Color::hex(0xFFFFFF));
    cairo_fill(cr);
    // An eighth of a turn puts the small star's four points between those of the big one.
    common::starPath(cr, cx, cy, 12, 1.8, 4, M_PI / 4);
    common::setColor(cr, Color::hex(0xFFF3C4, 0.9));
    cairo_fill(cr);
}

void gambleCardBack(Canvas& c, const CitySpec& city) {
    cairo_t* cr = c.cr();
    common::withShadow(c, 0, 2, 3, 0.5, [&](cairo_t* cr2) {
        common::roundedRect(cr2, 12, 3, 68, 86, 7);
        common::setColor(cr2, Color::hex(0xFFFFFF));
        cairo_fill(cr2);
    });
    // The coloured panel sits 4 points inside the white card on all sides, leaving the white
    // border. Both are centred on (46, 46), like the star.
    common::roundedRect(cr, 16, 7, 60, 78, 5);
    common::setLinear(cr, 0, 7, 0, 85, {{0, city.theme.accent.shade(-0.1)}, {1, city.theme.accent.shade(-0.55)}});
    cairo_fill(cr);
    cairo_save(cr);
    common::roundedRect(cr, 16, 7, 60, 78, 5);
    cairo_clip(cr);
    common::setColor(cr, Color::hex(0xFFFFFF, 0.16));
    cairo_set_line_width(cr, 1.4);
    // Both diagonal directions need d from about -69 to 69 to cover the panel, and the loop runs
    // past that at both ends. The clip trims the rest. One stroke for the whole lattice keeps the
    // crossings as faint as the lines.
    for (double d = -80; d < 160; d += 8) {
        cairo_move_to(cr, d, 0);
        cairo_line_to(cr, d + 92, 92);
        cairo_move_to(cr, d + 92, 0);
        cairo_line_to(cr, d, 92);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    common::starPath(cr, 46, 46, 18, 8, 5, -M_PI / 2);
    common::setLinear(cr, 0, 28, 0, 64, {{0, Color::hex(0xFFF6C2)}, {1, Color::hex(0xD99A1E)}});
    cairo_fill_preserve(cr);
    common::setColor(cr, Color::hex(0x5a3300));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
}

void closedBox(Canvas& c, const CitySpec& city, bool scatter) {
    cairo_t* cr = c.cr();
    // Sizes are fractions of the width, and the width also serves as the height, so the canvas is
    // expected to be square.
    const double s = c.width();
    const Color top = scatter ? city.theme.accent.shade(0.2) : Color::hex(0x8E2DE2);
    const Color bottom = scatter ? city.theme.accent.shade(-0.5) : Color::hex(0x3A0CA3);
    common::fillGlossyBox(cr, s * 0.04, s * 0.04, s * 0.92, s * 0.92, s * 0.14, top, bottom, s * 0.03);
    // Ribbon.
    common::setColor(cr, Color::hex(0xD62828, 0.9));
    // Both bands go into one fill, so the 90% red does not double up where they cross.
    cairo_rectangle(cr, s * 0.44, s * 0.04, s * 0.12, s * 0.92);
    cairo_rectangle(cr, s * 0.04, s * 0.44, s * 0.92, s * 0.12);
    cairo_fill(cr);
    common::TextStyle st;
    st.font = common::Font::Title;
    st.size = s * 0.55;
    st.fill = {{0, Color::hex(0xFFFFFF)}, {1, Color::hex(0xFFE08A)}};
    st.outline = Color::hex(0x301000);
    st.outlineWidth = s * 0.05;
    common::drawText(c, "?", s / 2, s / 2, st);
}

}  // namespace content::data::art
