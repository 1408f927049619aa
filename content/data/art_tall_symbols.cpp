// Tall landmark symbols. The reel window often shows only one cell's height of them, so every
// stretch of the picture has to read on its own: a framed plate in the city's sky, the landmark in
// the city's accent colour with a dark outline, and detail (lattice, windows, cables) from the
// foot to the top rather than one plain shape.
#include <algorithm>
#include <cmath>
#include <tuple>

#include "content/data/art.h"

namespace content::data::art {
namespace {

using common::Canvas;
using common::Color;

constexpr double kInset = 3;  // the plate's margin inside the cell
constexpr double kOutline = 1.6;  // points of the landmark's dark edge

struct Tones {
    Color body, light, dark, edge, glow;
};

Tones tonesOf(const CityTheme& t) {
    return {t.accent, t.accent.shade(0.55), t.accent.shade(-0.45), t.silhouette.shade(-0.4), t.accent.shade(0.7)};
}

// Fills the current path with the body gradient (lit from the left) and strokes its edge.
void fillOutlined(cairo_t* cr, const Tones& k, double x0, double x1) {
    common::setLinear(cr, x0, 0, x1, 0, {{0, k.light}, {0.45, k.body}, {1, k.dark}});
    cairo_fill_preserve(cr);
    common::setColor(cr, k.edge);
    cairo_set_line_width(cr, kOutline);
    cairo_stroke(cr);
}

void sky(cairo_t* cr, const CityTheme& t, double w, double h) {
    common::setLinear(cr, 0, 0, 0, h, {{0, t.sky.shade(-0.15)}, {0.7, t.sky.shade(0.1)}, {1, t.horizon}});
    cairo_paint(cr);
    // A few stars or specks of light down the whole height.
    common::setColor(cr, Color::hex(0xFFFFFF, 0.55));
    for (double y = 10; y < h - 20; y += 23) {
        const double x = std::fmod(y * 7.3, w - 12) + 6;
        cairo_arc(cr, x, y, 0.9, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

Color mix(Color a, Color b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

void water(cairo_t* cr, const CityTheme& t, double w, double top, double bottom) {
    // Blue water tinted by the city's evening light.
    common::setLinear(cr, 0, top, 0, bottom,
                      {{0, mix(Color::hex(0x2E7FB0), t.horizon, 0.3)}, {1, mix(Color::hex(0x0E2A44), t.sky, 0.2)}});
    cairo_rectangle(cr, 0, top, w, bottom - top);
    cairo_fill(cr);
    common::setColor(cr, Color::hex(0xFFFFFF, 0.55));
    cairo_set_line_width(cr, 0.9);
    for (double y = top + 3; y < bottom; y += 4)
        for (double x = std::fmod(y * 3.1, 14) - 14; x < w; x += 14) {
            cairo_move_to(cr, x, y);
            cairo_curve_to(cr, x + 2, y - 1.2, x + 4, y - 1.2, x + 6, y);
        }
    cairo_stroke(cr);
}

// A light's dot with a soft halo.
void lamp(cairo_t* cr, double x, double y, double r, Color c) {
    common::setRadial(cr, x, y, 0, r * 3, {{0, c.withAlpha(0.7)}, {1, c.withAlpha(0)}});
    cairo_arc(cr, x, y, r * 3, 0, 2 * M_PI);
    cairo_fill(cr);
    common::setColor(cr, Color::hex(0xFFFFFF));
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    cairo_fill(cr);
}

// The tower's legs and body as one outline, in the plate's points: base on `base`, tip on `top`.
void eiffelOutline(cairo_t* cr, double cx, double top, double base, double halfBase) {
    const double H = base - top;
    auto X = [&](double u) { return cx + u * halfBase / 0.42; };
    auto Y = [&](double v) { return base - v * H; };
    cairo_new_path(cr);
    cairo_move_to(cr, X(-0.42), Y(0));
    cairo_curve_to(cr, X(-0.25), Y(0.25), X(-0.13), Y(0.5), X(-0.075), Y(0.78));
    cairo_line_to(cr, X(-0.035), Y(0.95));
    cairo_line_to(cr, X(0), Y(1));
    cairo_line_to(cr, X(0.035), Y(0.95));
    cairo_line_to(cr, X(0.075), Y(0.78));
    cairo_curve_to(cr, X(0.13), Y(0.5), X(0.25), Y(0.25), X(0.42), Y(0));
    cairo_line_to(cr, X(0.27), Y(0));
    cairo_curve_to(cr, X(0.22), Y(0.11), X(0.12), Y(0.17), X(0), Y(0.17));
    cairo_curve_to(cr, X(-0.12), Y(0.17), X(-0.22), Y(0.11), X(-0.27), Y(0));
    cairo_close_path(cr);
}

void eiffelTower(cairo_t* cr, const CityTheme& t, double w, double h) {
    const Tones k = tonesOf(t);
    const double ground = h - 14, top = 9, cx = w / 2, halfBase = w / 2 - 5;
    const double H = ground - top;
    // Lawn of the Champ de Mars.
    common::setLinear(cr, 0, ground, 0, h, {{0, t.silhouette.shade(0.35)}, {1, t.silhouette}});
    cairo_rectangle(cr, 0, ground, w, h - ground);
    cairo_fill(cr);
    // Glow behind the upper tower and the beacon's two beams sweeping the sky.
    common::setRadial(cr, cx, top + H * 0.25, 0, H * 0.4, {{0, k.glow.withAlpha(0.45)}, {1, k.glow.withAlpha(0)}});
    cairo_paint(cr);
    for (int side : {-1, 1}) {
        const double ex = side < 0 ? 0.0 : w, ey = top + (side < 0 ? 34 : 22);
        cairo_move_to(cr, cx, top + 3);
        cairo_line_to(cr, ex, ey - 9);
        cairo_line_to(cr, ex, ey + 9);
        cairo_close_path(cr);
        common::setLinear(cr, cx, 0, ex, 0, {{0, k.glow.withAlpha(0.85)}, {1, k.glow.withAlpha(0.15)}});
        cairo_fill(cr);
    }

    eiffelOutline(cr, cx, top, ground, halfBase);
    common::setLinear(cr, cx - halfBase, 0, cx + halfBase, 0, {{0, k.light}, {0.45, k.body}, {1, k.dark}});
    cairo_fill_preserve(cr);
    // Lattice: crossed girders all the way up, clipped to the tower.
    cairo_save(cr);
    cairo_clip_preserve(cr);
    cairo_new_path(cr);
    common::setColor(cr, k.edge.withAlpha(0.75));
    cairo_set_line_width(cr, 0.8);
    for (double d = -h; d < h + w; d += 5.5) {
        cairo_move_to(cr, 0, d);
        cairo_line_to(cr, w, d + w * 1.6);
        cairo_move_to(cr, w, d);
        cairo_line_to(cr, 0, d + w * 1.6);
    }
    cairo_stroke(cr);
    // Horizontal girders every few points, darker in the shade.
    cairo_set_line_width(cr, 0.6);
    for (double y = top + 6; y < ground; y += 9) {
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, w, y);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    eiffelOutline(cr, cx, top, ground, halfBase);
    common::setColor(cr, k.edge);
    cairo_set_line_width(cr, kOutline);
    cairo_stroke(cr);

    // The two platforms, the top deck and the beacon.
    auto platform = [&](double v, double halfW, double thick) {
        const double y = ground - v * H;
        common::roundedRect(cr, cx - halfW, y - thick, 2 * halfW, thick, 1);
        fillOutlined(cr, k, cx - halfW, cx + halfW);
        // Lights along its edge.
        for (double x = cx - halfW + 3; x < cx + halfW - 1; x += 4) {
            common::setColor(cr, Color::hex(0xFFF6C8));
            cairo_arc(cr, x, y - thick / 2, 0.7, 0, 2 * M_PI);
            cairo_fill(cr);
        }
    };
    platform(0.27, halfBase * 0.72, 5);
    platform(0.55, halfBase * 0.36, 4);
    platform(0.86, halfBase * 0.14, 3);
    lamp(cr, cx, top + 2, 1.4, k.glow);
}

// One canal house: a narrow brick front with a gable, rows of white windows and a door.
void canalHouse(cairo_t* cr, const Tones& k, Color brick, double x, double w, double top, double base, int gable) {
    cairo_new_path(cr);
    const double g = 16;  // gable height
    cairo_move_to(cr, x, base);
    cairo_line_to(cr, x, top + g);
    switch (gable) {
        case 0:  // step gable
            for (int s = 0; s < 3; ++s) {
                const double sx = x + s * w / 7, sy = top + g - s * g / 3;
                cairo_line_to(cr, sx, sy);
                cairo_line_to(cr, sx + w / 7, sy);
                cairo_line_to(cr, sx + w / 7, sy - g / 3);
            }
            cairo_line_to(cr, x + 4 * w / 7, top);
            for (int s = 2; s >= 0; --s) {
                const double sx = x + w - s * w / 7, sy = top + g - s * g / 3;
                cairo_line_to(cr, sx - w / 7, sy - g / 3);
                cairo_line_to(cr, sx - w / 7, sy);
                cairo_line_to(cr, sx, sy);
            }
            break;
        case 1:  // bell gable
            cairo_curve_to(cr, x + w * 0.2, top + g, x + w * 0.15, top + 2, x + w / 2, top);
            cairo_curve_to(cr, x + w * 0.85, top + 2, x + w * 0.8, top + g, x + w, top + g);
            break;
        default:  // neck gable
            cairo_line_to(cr, x + w * 0.25, top + g);
            cairo_line_to(cr, x + w * 0.25, top + 4);
            cairo_line_to(cr, x + w / 2, top);
            cairo_line_to(cr, x + w * 0.75, top + 4);
            cairo_line_to(cr, x + w * 0.75, top + g);
            break;
    }
    cairo_line_to(cr, x + w, top + g);
    cairo_line_to(cr, x + w, base);
    cairo_close_path(cr);
    common::setLinear(cr, x, 0, x + w, 0, {{0, brick.shade(0.3)}, {0.5, brick}, {1, brick.shade(-0.35)}});
    cairo_fill_preserve(cr);
    // Brick courses.
    cairo_save(cr);
    cairo_clip_preserve(cr);
    cairo_new_path(cr);
    common::setColor(cr, brick.shade(-0.4).withAlpha(0.5));
    cairo_set_line_width(cr, 0.5);
    for (double y = top + 2; y < base; y += 3) {
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + w, y);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    common::setColor(cr, k.edge);
    cairo_set_line_width(cr, kOutline);
    cairo_stroke(cr);
    // White trim under the gable, the hoist beam.
    common::setColor(cr, Color::hex(0xFFFFFF));
    cairo_rectangle(cr, x + w / 2 - 0.8, top + 3, 1.6, 5);
    cairo_fill(cr);
    // Windows floor by floor down to the door.
    const double ww = w * 0.28, wh = 11, pitch = 17;
    for (double y = top + g + 4; y + wh < base - 18; y += pitch)
        for (double wx : {x + w * 0.14, x + w * 0.58}) {
            cairo_rectangle(cr, wx, y, ww, wh);
            common::setColor(cr, Color::hex(0xFFFFFF));
            cairo_fill(cr);
            cairo_rectangle(cr, wx + 1.2, y + 1.2, ww - 2.4, wh - 2.4);
            common::setLinear(cr, 0, y, 0, y + wh, {{0, Color::hex(0x1B2E4A)}, {1, Color::hex(0x4A78A8)}});
            cairo_fill(cr);
            common::setColor(cr, Color::hex(0xFFFFFF));
            cairo_rectangle(cr, wx + ww / 2 - 0.5, y, 1, wh);
            cairo_rectangle(cr, wx, y + wh / 2 - 0.5, ww, 1);
            cairo_fill(cr);
        }
    // Door with its steps.
    const double dw = w * 0.36, dx = x + (w - dw) / 2;
    cairo_new_path(cr);
    cairo_move_to(cr, dx, base);
    cairo_line_to(cr, dx, base - 11);
    cairo_arc(cr, dx + dw / 2, base - 11, dw / 2, M_PI, 0);
    cairo_line_to(cr, dx + dw, base);
    cairo_close_path(cr);
    common::setColor(cr, Color::hex(0x123A24));
    cairo_fill_preserve(cr);
    common::setColor(cr, Color::hex(0xFFFFFF));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void canalHouses(cairo_t* cr, const CityTheme& t, double w, double h) {
    const Tones k = tonesOf(t);
    const double quay = h - 16;
    const Color bricks[] = {t.accent, t.silhouette.shade(0.35), t.accent.shade(-0.35)};
    const double tops[] = {14, 8, 20};
    const double hw = (w - 8) / 3;
    for (int i = 0; i < 3; ++i) canalHouse(cr, k, bricks[i], 4 + i * hw, hw, tops[i], quay, i);
    // The quay's edge and the canal with the houses' lights on it.
    cairo_rectangle(cr, 0, quay, w, 3);
    common::setColor(cr, t.silhouette.shade(0.2));
    cairo_fill_preserve(cr);
    common::setColor(cr, k.edge);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    water(cr, t, w, quay + 3, h);
}

// A set-back tower with a grid of lit windows all the way up and a needle on its crown.
void skyscraper(cairo_t* cr, const CityTheme& t, double w, double h) {
    const Tones k = tonesOf(t);
    const double base = h - 6, cx = w / 2;
    const Color steel = t.horizon.shade(0.35);
    // Neighbours at the foot.
    for (const auto& [x, bw, bh] : {std::tuple{2.0, 16.0, 58.0}, std::tuple{w - 18, 16.0, 74.0}}) {
        cairo_rectangle(cr, x, base - bh, bw, bh);
        common::setColor(cr, t.silhouette.shade(0.25));
        cairo_fill_preserve(cr);
        common::setColor(cr, k.edge);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        common::setColor(cr, k.body.withAlpha(0.7));
        for (double wy = base - bh + 4; wy < base - 4; wy += 6)
            for (double wx = x + 3; wx < x + bw - 3; wx += 5) {
                cairo_rectangle(cr, wx, wy, 2, 2.5);
            }
        cairo_fill(cr);
    }
    // Tiers from the base up: half width, height.
    struct Tier {
        double half, height;
    };
    const Tier tiers[] = {{24, 0.34}, {19, 0.26}, {14, 0.18}, {9, 0.09}};
    const double needleTop = 8, crown = 40;
    const double span = base - needleTop - crown;
    double y = base;
    for (const Tier& tier : tiers) {
        const double th = tier.height * span / 0.87;
        const double x0 = cx - tier.half, x1 = cx + tier.half;
        cairo_rectangle(cr, x0, y - th, x1 - x0, th);
        common::setLinear(cr, x0, 0, x1, 0, {{0, steel.shade(0.35)}, {0.5, steel}, {1, steel.shade(-0.55)}});
        cairo_fill_preserve(cr);
        common::setColor(cr, k.edge);
        cairo_set_line_width(cr, kOutline);
        cairo_stroke(cr);
        // Piers and windows.
        for (double wy = y - th + 3; wy < y - 3; wy += 5.5)
            for (double wx = x0 + 3; wx < x1 - 3; wx += 4) {
                const double pick = std::fmod(wx * 13 + wy * 7, 5);
                common::setColor(cr, pick > 3.2 ? k.body : (pick > 1.3 ? k.light : steel.shade(-0.6)));
                cairo_rectangle(cr, wx, wy, 2, 3);
                cairo_fill(cr);
            }
        y -= th;
    }
    // The crown: a narrowing spire with lit bands and the mast.
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 6, y);
    cairo_line_to(cr, cx - 3, y - crown * 0.6);
    cairo_line_to(cr, cx + 3, y - crown * 0.6);
    cairo_line_to(cr, cx + 6, y);
    cairo_close_path(cr);
    fillOutlined(cr, k, cx - 6, cx + 6);
    common::setColor(cr, Color::hex(0xFFFFFF, 0.8));
    for (double by = y - 4; by > y - crown * 0.6; by -= 5) cairo_rectangle(cr, cx - 2.5, by, 5, 1.2);
    cairo_fill(cr);
    cairo_rectangle(cr, cx - 0.9, needleTop, 1.8, y - crown * 0.6 - needleTop);
    common::setColor(cr, k.light);
    cairo_fill_preserve(cr);
    common::setColor(cr, k.edge);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    lamp(cr, cx, needleTop, 1.3, Color::hex(0xFF4040));
}

// A tower of the bridge seen from the deck: two legs tied by portals, the main cables sweeping
// down from the saddles with hangers, the deck and the bay below.
void bridgeTower(cairo_t* cr, const CityTheme& t, double w, double h) {
    const Tones k = tonesOf(t);
    const double cx = w / 2, top = 10, deck = h - 34, sea = h - 20;
    // Fog bank behind.
    common::setLinear(cr, 0, deck - 30, 0, sea, {{0, Color::hex(0xFFFFFF, 0)}, {1, Color::hex(0xFFFFFF, 0.55)}});
    cairo_rectangle(cr, 0, deck - 30, w, sea - deck + 30);
    cairo_fill(cr);
    water(cr, t, w, sea, h);

    const double legW = 8, gap = 24;
    const double l0 = cx - gap / 2 - legW, r0 = cx + gap / 2;
    // Main cables from the saddles down to both sides, with hangers down to the deck.
    for (int side : {-1, 1}) {
        const double sx = side < 0 ? l0 + legW / 2 : r0 + legW / 2;
        const double ex = side < 0 ? -2.0 : w + 2;
        const double p[4][2] = {{sx, top + 4}, {sx + side * 6, top + 40}, {ex - side * 4, deck - 50}, {ex, deck - 26}};
        auto at = [&](double u, int axis) {
            const double v = 1 - u;
            return v * v * v * p[0][axis] + 3 * v * v * u * p[1][axis] + 3 * v * u * u * p[2][axis] +
                   u * u * u * p[3][axis];
        };
        common::setColor(cr, k.body.shade(-0.2));
        cairo_set_line_width(cr, 0.7);
        double next = sx + side * 4;
        for (int i = 1; i <= 64; ++i) {
            const double x = at(i / 64.0, 0), y = at(i / 64.0, 1);
            if ((x - next) * side < 0) continue;
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x, deck);
            next += side * 4;
        }
        cairo_stroke(cr);
        cairo_move_to(cr, p[0][0], p[0][1]);
        cairo_curve_to(cr, p[1][0], p[1][1], p[2][0], p[2][1], p[3][0], p[3][1]);
        common::setColor(cr, k.edge);
        cairo_set_line_width(cr, 3.2);
        cairo_stroke_preserve(cr);
        common::setColor(cr, k.body);
        cairo_set_line_width(cr, 1.8);
        cairo_stroke(cr);
    }
    // The two legs, with recessed panels up their whole height.
    for (double lx : {l0, r0}) {
        cairo_rectangle(cr, lx, top, legW, sea - top);
        fillOutlined(cr, k, lx, lx + legW);
        common::setColor(cr, k.dark.withAlpha(0.8));
        for (double py = top + 5; py < sea - 6; py += 8) cairo_rectangle(cr, lx + 2, py, legW - 4, 5);
        cairo_fill(cr);
    }
    // Portal struts between the legs, closer together up high.
    for (double v : {0.02, 0.16, 0.32, 0.5, 0.7}) {
        const double y = top + v * (deck - top);
        cairo_rectangle(cr, l0 + legW, y, gap, 5);
        fillOutlined(cr, k, l0, r0 + legW);
        // The struts' Art-Deco notch.
        common::setColor(cr, k.dark);
        cairo_rectangle(cr, cx - 4, y + 1.5, 8, 2);
        cairo_fill(cr);
    }
    // The deck with its railing and cars' lights.
    cairo_rectangle(cr, -2, deck, w + 4, 6);
    fillOutlined(cr, k, 0, w);
    common::setColor(cr, Color::hex(0xFFF6C8));
    for (double x = 5; x < w; x += 9) {
        cairo_arc(cr, x, deck + 3, 0.8, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    lamp(cr, l0 + legW / 2, top - 1, 1.2, Color::hex(0xFF4040));
    lamp(cr, r0 + legW / 2, top - 1, 1.2, Color::hex(0xFF4040));
}

// Any other landmark: its silhouette in the accent colour with a dark outline and window lights.
void outlinedSilhouette(cairo_t* cr, const CityTheme& t, double w, double h) {
    const Tones k = tonesOf(t);
    const double height = h - 14;
    const double widthScale = std::min(1.0, (w - 12) / height);
    common::setColor(cr, k.edge);
    for (double dx : {-1.2, 0.0, 1.2})
        for (double dy : {-1.2, 0.0, 1.2})
            if (dx != 0 || dy != 0) landmark(cr, t.landmark, w / 2 + dx, h - 6 + dy, height, widthScale);
    common::setLinear(cr, 0, 0, w, 0, {{0, k.light}, {0.5, k.body}, {1, k.dark}});
    landmark(cr, t.landmark, w / 2, h - 6, height, widthScale);
}

}  // namespace

void tallLandmark(Canvas& c, const CitySpec& city, double x, double y, double w, double h) {
    cairo_t* cr = c.cr();
    const auto& t = city.theme;
    const double pw = w - 2 * kInset, ph = h - 2 * kInset;
    common::withShadow(c, 0, 1.5, 2, 0.45, [&](cairo_t* k) {
        common::roundedRect(k, x + kInset, y + kInset, pw, ph, 10);
        common::setColor(k, t.silhouette);
        cairo_fill(k);
    });
    cairo_save(cr);
    common::roundedRect(cr, x + kInset, y + kInset, pw, ph, 10);
    cairo_clip(cr);
    cairo_translate(cr, x + kInset, y + kInset);
    sky(cr, t, pw, ph);
    switch (t.landmark) {
        case Landmark::EiffelTower:
            eiffelTower(cr, t, pw, ph);
            break;
        case Landmark::CanalHouses:
            canalHouses(cr, t, pw, ph);
            break;
        case Landmark::LibertySkyline:
        case Landmark::Skyscrapers:
            skyscraper(cr, t, pw, ph);
            break;
        case Landmark::GoldenGate:
            bridgeTower(cr, t, pw, ph);
            break;
        default:
            outlinedSilhouette(cr, t, pw, ph);
            break;
    }
    cairo_restore(cr);
    // The frame: a dark edge, the accent rim with rivets down both sides, so any stretch of the
    // symbol shows it is one framed picture.
    common::roundedRect(cr, x + kInset + 1, y + kInset + 1, pw - 2, ph - 2, 9);
    common::setLinear(cr, 0, y, 0, y + h, {{0, t.accent.shade(0.5)}, {0.5, t.accent}, {1, t.accent.shade(-0.3)}});
    cairo_set_line_width(cr, 2.4);
    cairo_stroke(cr);
    common::roundedRect(cr, x + kInset, y + kInset, pw, ph, 10);
    common::setColor(cr, t.silhouette.shade(-0.5));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    for (double ry = y + 18; ry < y + h - 14; ry += 20)
        for (double rx : {x + kInset + 1, x + w - kInset - 1}) {
            cairo_arc(cr, rx, ry, 1.3, 0, 2 * M_PI);
            common::setRadial(cr, rx - 0.4, ry - 0.4, 0, 1.5, {{0, t.accent.shade(0.8)}, {1, t.accent.shade(-0.4)}});
            cairo_fill(cr);
        }
}

}  // namespace content::data::art
