// World package pictures (map, fireflies, card frame, signs, city cards) and the promotion art
// (announcement image, icon).
#include <cmath>
#include <string>

#include "content/data/art.h"
#include "content/data/catalog.h"

namespace content::data::art {
namespace {

using common::Canvas;
using common::Color;

// Outline and shadow are fractions of the size, so lettering keeps its proportions at any scale:
// size 30 gives an outline of 3.6 and a shadow of 1.8, size 12 gives 1.44 and 0.72.
common::TextStyle titleStyle(double size, Color accent) {
    common::TextStyle st;
    st.font = common::Font::Title;
    st.size = size;
    st.fill = {{0, Color::hex(0xFFFBE0)}, {0.55, accent.shade(0.2)}, {1, accent.shade(-0.4)}};
    st.outline = Color::hex(0x241000);
    st.outlineWidth = size * 0.12;
    st.shadow = size * 0.06;
    return st;
}

}  // namespace

// Paints back to front, so the order of the steps decides what covers what. The width follows the
// canvas, but heights are fixed for a picture that ends at y 320.
void worldMap(Canvas& c, common::Rng& rng, const WorldSpec& w) {
    cairo_t* cr = c.cr();
    const double W = c.width();
    common::setLinear(cr, 0, 0, 0, 320, {{0, w.sky.shade(-0.3)}, {0.55, w.sky.shade(0.3)}, {1, w.sky.shade(0.55)}});
    cairo_paint(cr);
    common::setColor(cr, Color::hex(0xFFFFFF, 0.6));
    for (int i = 0; i < 160; ++i) {
        // Stars stay above y 170. The farthest ridge peaks at 210 - 14 - 8 = 188 at the highest,
        // so no star centre lies on a hill.
        cairo_arc(cr, rng.range(0, W), rng.range(0, 170), rng.range(0.4, 1.3), 0, 2 * M_PI);
        cairo_fill(cr);
    }
    // Rolling hills in three layers, landmarks of the world's cities along the far ridge.
    for (int layer = 0; layer < 3; ++layer) {
        // Each later layer sits 38 points lower (210, 248, 286) and is painted over the one
        // before, which makes it look nearer.
        const double base = 210 + layer * 38;
        const Color col = w.ground.shade(-0.45 + layer * 0.2);
        // Drawn after the far hill but before the middle one, so the landmarks stand in front of
        // the first ridge while the second hides their feet wherever it rises above y 258.
        if (layer == 1) {
            const auto& cities = w.cities;
            for (std::size_t i = 0; i < cities.size(); ++i) {
                common::setColor(cr, w.ground.shade(-0.55).withAlpha(0.85));
                // Spreads the cities evenly from x 140 to W - 140: on a canvas 680 points wide,
                // six cities stand 400 / 5 = 80 apart. The max keeps a world with a single city
                // from dividing by zero; that city stands at x 140.
                landmark(cr, cities[i].theme.landmark, 140 + i * (W - 280) / std::max<std::size_t>(1, cities.size() - 1),
                         base + 10, 120);
            }
        }
        // The outline starts and ends on the bottom edge so that closing it gives a solid hill.
        // The layer number shifts the phase of both waves and stretches the longer one, which
        // keeps the three ridges from running parallel.
        cairo_move_to(cr, 0, 320);
        for (double x = 0; x <= W; x += 8)
            cairo_line_to(cr, x, base + 14 * std::sin(x / (90 + layer * 40) + layer * 2) + 8 * std::sin(x / 33.0 + layer));
        cairo_line_to(cr, W, 320);
        cairo_close_path(cr);
        common::setLinear(cr, 0, base - 20, 0, 320, {{0, col.shade(0.15)}, {1, col.shade(-0.3)}});
        cairo_fill(cr);
    }
    // A winding road across the map.
    cairo_move_to(cr, 0, 300);
    for (double x = 0; x <= W; x += 10) cairo_line_to(cr, x, 292 + 10 * std::sin(x / 140));
    common::setColor(cr, w.accent.shade(0.4).withAlpha(0.55));
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
}

// The gradient is centred for a tile of 24 by 24 points and reaches zero alpha at radius 12, so
// the glow fades out before the tile's sides and shows no square edge.
void firefly(Canvas& c) {
    cairo_t* cr = c.cr();
    common::setRadial(cr, 12, 12, 0, 12, {{0, Color::hex(0xFFFFE0)}, {0.3, Color::hex(0xFFF27A, 0.8)}, {1, Color::hex(0xFFD000, 0)}});
    cairo_paint(cr);
}

void frameMask(Canvas& c) {
    // White shows the frame's colour, black hides it; a black border as masks need.
    cairo_t* cr = c.cr();
    common::setColor(cr, Color::hex(0x000000));
    cairo_paint(cr);
    cairo_arc(cr, 200, 200, 196, 0, 2 * M_PI);
    // The inner circle runs the opposite way in the same path, so under cairo's default winding
    // rule the two cancel in the middle and only the ring between radius 170 and 196 is filled.
    // Drawn in the same direction, it would leave a full white disc.
    cairo_arc_negative(cr, 200, 200, 170, 2 * M_PI, 0);
    common::setColor(cr, Color::hex(0xFFFFFF));
    cairo_fill(cr);
}

void frameColor(Canvas& c, const WorldSpec& w) {
    cairo_t* cr = c.cr();
    // Thirty-six wedges of 10 degrees close the circle. The count must stay even, or the first and
    // last wedge would meet in the same colour.
    for (int i = 0; i < 36; ++i) {
        const double a0 = i * M_PI / 18, a1 = a0 + M_PI / 18;
        cairo_move_to(cr, 100, 100);
        // With a current point at the centre, cairo_arc first adds a line to the start of the arc,
        // so closing the path gives a pie slice.
        cairo_arc(cr, 100, 100, 100, a0, a1);
        cairo_close_path(cr);
        common::setColor(cr, i % 2 ? w.accent : w.accent.shade(0.65));
        cairo_fill(cr);
    }
    common::setRadial(cr, 100, 100, 60, 100, {{0, Color::hex(0xFFFFFF, 0.0)}, {1, Color::hex(0xFFFFFF, 0.35)}});
    cairo_paint(cr);
}

void frameReflection(Canvas& c) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    // The squeeze applies only while the path is built: cairo keeps the finished path through the
    // restore, and the gradient set afterwards is in unsquashed points. The centre 53.5 lands at
    // 53.5 * 39 / 107 = 19.5, which is why the gradient uses that y.
    cairo_scale(cr, 1, 39.0 / 107.0);
    cairo_arc(cr, 53.5, 53.5, 53.5, 0, 2 * M_PI);
    cairo_restore(cr);
    common::setRadial(cr, 53.5, 19.5, 0, 53.5, {{0, Color::hex(0xFFFFFF, 0.55)}, {1, Color::hex(0xFFFFFF, 0)}});
    cairo_fill(cr);
}

void worldSign(Canvas& c, const WorldSpec& w, bool next) {
    cairo_t* cr = c.cr();
    // A wooden post with a board.
    common::setLinear(cr, 68, 0, 82, 0, {{0, Color::hex(0x5a3a1a)}, {1, Color::hex(0x3a220c)}});
    // The post goes first so that the board covers its upper end. Both are centred on x 75, as are
    // the texts and the emoji.
    cairo_rectangle(cr, 68, 60, 14, 140);
    cairo_fill(cr);
    common::withShadow(c, 0, 3, 4, 0.5, [&](cairo_t* cr2) {
        common::fillGlossyBox(cr2, 8, 34, 134, 76, 12, Color::hex(0xB57A3E), Color::hex(0x6E4216), 2);
    });
    auto st = titleStyle(17, w.accent);
    st.maxWidth = 120;
    common::drawText(c, next ? "NEXT" : "BACK", 75, 56, st);
    auto st2 = titleStyle(12, Color::hex(0xFFFFFF));
    st2.maxWidth = 120;
    common::drawText(c, next ? "WORLD" : "WORLD", 75, 80, st2);
    common::drawEmoji(cr, "🌍", 75, 150, 34);
}

void signArrow(Canvas& c, bool next) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    if (!next) {
        // The arrow's points are laid out facing right. Moving by 44 and then flipping maps x to
        // 44 - x, so the tip at 42 lands on 2 and the mirrored arrow stays in the same box.
        // Swapping the two calls would push it off to the left.
        cairo_translate(cr, 44, 0);
        cairo_scale(cr, -1, 1);
    }
    common::polygonPath(cr, {{2, 10}, {24, 10}, {24, 2}, {42, 16}, {24, 30}, {24, 22}, {2, 22}});
    common::setLinear(cr, 0, 2, 0, 30, {{0, Color::hex(0xFFF27A)}, {1, Color::hex(0xE08A00)}});
    // Keeps the path after filling, because the stroke below outlines the same shape.
    cairo_fill_preserve(cr);
    common::setColor(cr, Color::hex(0x4a2500));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void cardBottom(Canvas& c, common::Rng& rng, const CitySpec& city) {
    cairo_t* cr = c.cr();
    const auto& t = city.theme;
    const double W = c.width(), H = c.height();
    // A round city picture centred where the frame turns (y 119), on a shield-like card.
    common::withShadow(c, 0, 3, 5, 0.55, [&](cairo_t* cr2) {
        common::roundedRect(cr2, 8, 22, W - 16, H - 30, 20);
        common::setColor(cr2, Color::hex(0xFFFFFF));
        cairo_fill(cr2);
    });
    // The same rectangle as the white one above, which served to cast the shadow and is now
    // covered.
    common::roundedRect(cr, 8, 22, W - 16, H - 30, 20);
    common::setLinear(cr, 0, 22, 0, H, {{0, t.accent.shade(0.35)}, {1, t.accent.shade(-0.45)}});
    cairo_fill(cr);
    cairo_save(cr);
    cairo_arc(cr, W / 2, 119, 84, 0, 2 * M_PI);
    // Confines the sky, stars and landmark to the circle. The restore has to come before the rim
    // is stroked, or the clip would cut off the outer half of its line.
    cairo_clip(cr);
    common::setLinear(cr, 0, 35, 0, 203, {{0, t.sky}, {1, t.horizon}});
    cairo_paint(cr);
    common::setColor(cr, Color::hex(0xFFFFFF, 0.7));
    for (int i = 0; i < 25; ++i) {
        cairo_arc(cr, rng.range(20, W - 20), rng.range(40, 120), rng.range(0.4, 1.1), 0, 2 * M_PI);
        cairo_fill(cr);
    }
    common::setColor(cr, t.silhouette);
    // The landmark is placed at y 203, the lowest point of the circle (119 + 84), where the sky
    // gradient ends too.
    landmark(cr, t.landmark, W / 2, 203, 150);
    cairo_restore(cr);
    cairo_arc(cr, W / 2, 119, 84, 0, 2 * M_PI);
    common::setColor(cr, Color::hex(0xFFFFFF, 0.8));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

void cardBanner(Canvas& c, const CitySpec& city, bool locked) {
    cairo_t* cr = c.cr();
    const double W = c.width(), H = c.height();
    const Color top = locked ? Color::hex(0x8D99AE) : city.theme.accent.shade(0.2);
    const Color bottom = locked ? Color::hex(0x2B2D42) : city.theme.accent.shade(-0.5);
    common::withShadow(c, 0, 2, 3, 0.5, [&](cairo_t* cr2) { common::fillGlossyBox(cr2, 4, 8, W - 8, H - 14, 12, top, bottom, 2); });
    auto st = titleStyle(locked ? 15 : 19, locked ? Color::hex(0xDDDDDD) : city.theme.accent);
    // A locked card's name is moved 12 to the right and limited to W - 56, which keeps it between
    // x 40 and W - 16 and clear of the padlock at x 24.
    st.maxWidth = locked ? W - 56 : W - 20;
    if (locked) {
        common::drawEmoji(cr, "🔒", 24, H / 2 - 1, 24);
        common::drawText(c, city.city, W / 2 + 12, H / 2 - 8, st);
        auto st2 = titleStyle(11, Color::hex(0xFFD166));
        common::drawText(c, "LEVEL " + std::to_string(city.required), W / 2 + 12, H / 2 + 10, st2);
    } else {
        common::drawText(c, city.city, W / 2, H / 2 - 1, st);
    }
}

void cardGlow(Canvas& c, const CitySpec& city) {
    cairo_t* cr = c.cr();
    common::setRadial(cr, 122.5, 100, 0, 122, {{0, Color::hex(0xFFFFFF, 0.95)}, {0.35, city.theme.accent.shade(0.6).withAlpha(0.75)},
                                               {1, city.theme.accent.withAlpha(0)}});
    cairo_paint(cr);
    for (int i = 0; i < 16; ++i) {
        cairo_save(cr);
        cairo_translate(cr, 122.5, 100);
        // Sixteen steps of 22.5 degrees make a full turn. Each ray has its own save and restore,
        // so the angle counts from zero and doesn't add up from ray to ray.
        cairo_rotate(cr, i * M_PI / 8);
        common::polygonPath(cr, {{-4, 0}, {0, -100}, {4, 0}});
        common::setColor(cr, Color::hex(0xFFFFFF, 0.3));
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

void announcement(Canvas& c) {
    cairo_t* cr = c.cr();
    // Takes the last world of the catalogue, so the order in which makeCatalog adds them decides
    // which one is announced. The list must not be empty.
    const auto& america = catalog().worlds.back();
    common::withShadow(c, 0, 4, 6, 0.6, [&](cairo_t* cr2) {
        common::fillGlossyBox(cr2, 6, 6, 288, 188, 18, america.sky.shade(0.3), america.sky.shade(-0.5), 3);
    });
    cairo_save(cr);
    common::roundedRect(cr, 12, 12, 276, 176, 14);
    cairo_clip(cr);
    common::setColor(cr, Color::hex(0x000000, 0.55));
    // Landmarks stand 55 apart from x 40, so five cities end at 260. A sixth would be centred on
    // 315, beyond the clip's right edge at 288.
    for (std::size_t i = 0; i < america.cities.size(); ++i)
        landmark(cr, america.cities[i].theme.landmark, 40 + i * 55.0, 188, 90);
    cairo_restore(cr);
    auto st = titleStyle(30, america.accent);
    common::drawText(c, "NEW WORLD!", 150, 52, st);
    auto st2 = titleStyle(24, Color::hex(0xFFD166));
    common::drawText(c, america.world, 150, 92, st2);
    common::TextStyle st3;
    st3.font = common::Font::Bold;
    st3.size = 12;
    st3.outline = Color::hex(0x000000);
    st3.outlineWidth = 2;
    common::drawText(c, std::to_string(america.cities.size()) + " new cities to unlock", 150, 124, st3);
}

// All coordinates belong to a square of 512 points. Other pixel sizes come from the scale of the
// canvas, so nothing here should depend on the output size.
void icon(Canvas& c) {
    cairo_t* cr = c.cr();
    common::setLinear(cr, 0, 0, 0, 512, {{0, Color::hex(0x7B2FF7)}, {1, Color::hex(0x2A0845)}});
    common::roundedRect(cr, 0, 0, 512, 512, 96);
    cairo_fill(cr);
    common::setRadial(cr, 256, 200, 0, 300, {{0, Color::hex(0xFFD166, 0.6)}, {1, Color::hex(0xFFD166, 0)}});
    cairo_paint(cr);
    common::drawEmoji(cr, "🍒", 150, 230, 150);
    common::drawEmoji(cr, "💎", 362, 230, 150);
    auto st = titleStyle(120, Color::hex(0xFFD166));
    common::drawText(c, "777", 256, 400, st);
}

}  // namespace content::data::art
