// The colour-and-suit gamble's pictures: the playing card's paper and back, the four suit pips,
// and the glossy guess buttons (red and black; hearts, clubs and spades), each with its pressed
// picture; and the amount plates both card games share.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "content/art/style.h"

namespace content::art {

using namespace common;

namespace {

enum class Suit { Hearts, Diamonds, Clubs, Spades };

bool isRed(Suit s) { return s == Suit::Hearts || s == Suit::Diamonds; }

// The outline of a pip of size s (its box) centred on (cx, cy), as one path drawn clockwise.
void suitPath(cairo_t* cr, Suit suit, double cx, double cy, double s) {
    cairo_new_path(cr);
    switch (suit) {
        case Suit::Hearts:
            cairo_move_to(cr, cx, cy + 0.45 * s);
            cairo_curve_to(cr, cx - 0.1 * s, cy + 0.3 * s, cx - 0.5 * s, cy + 0.06 * s, cx - 0.5 * s, cy - 0.18 * s);
            cairo_curve_to(cr, cx - 0.5 * s, cy - 0.44 * s, cx - 0.12 * s, cy - 0.52 * s, cx, cy - 0.26 * s);
            cairo_curve_to(cr, cx + 0.12 * s, cy - 0.52 * s, cx + 0.5 * s, cy - 0.44 * s, cx + 0.5 * s, cy - 0.18 * s);
            cairo_curve_to(cr, cx + 0.5 * s, cy + 0.06 * s, cx + 0.1 * s, cy + 0.3 * s, cx, cy + 0.45 * s);
            cairo_close_path(cr);
            break;
        case Suit::Diamonds:
            polygonPath(cr, {{cx, cy - 0.5 * s}, {cx + 0.36 * s, cy}, {cx, cy + 0.5 * s}, {cx - 0.36 * s, cy}});
            break;
        case Suit::Clubs:
            for (auto [dx, dy] : {std::pair{0.0, -0.24}, {0.24, 0.06}, {-0.24, 0.06}}) {
                cairo_new_sub_path(cr);
                cairo_arc(cr, cx + dx * s, cy + dy * s, 0.21 * s, 0, 2 * M_PI);
            }
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx, cy, 0.12 * s, 0, 2 * M_PI);
            cairo_move_to(cr, cx - 0.05 * s, cy + 0.04 * s);
            cairo_line_to(cr, cx + 0.05 * s, cy + 0.04 * s);
            cairo_line_to(cr, cx + 0.15 * s, cy + 0.48 * s);
            cairo_line_to(cr, cx - 0.15 * s, cy + 0.48 * s);
            cairo_close_path(cr);
            break;
        case Suit::Spades:
            cairo_move_to(cr, cx, cy - 0.48 * s);
            cairo_curve_to(cr, cx + 0.1 * s, cy - 0.3 * s, cx + 0.5 * s, cy - 0.1 * s, cx + 0.5 * s, cy + 0.1 * s);
            cairo_curve_to(cr, cx + 0.5 * s, cy + 0.34 * s, cx + 0.15 * s, cy + 0.4 * s, cx + 0.04 * s, cy + 0.2 * s);
            cairo_line_to(cr, cx + 0.15 * s, cy + 0.48 * s);
            cairo_line_to(cr, cx - 0.15 * s, cy + 0.48 * s);
            cairo_line_to(cr, cx - 0.04 * s, cy + 0.2 * s);
            cairo_curve_to(cr, cx - 0.15 * s, cy + 0.4 * s, cx - 0.5 * s, cy + 0.34 * s, cx - 0.5 * s, cy + 0.1 * s);
            cairo_curve_to(cr, cx - 0.5 * s, cy - 0.1 * s, cx - 0.1 * s, cy - 0.3 * s, cx, cy - 0.48 * s);
            cairo_close_path(cr);
            break;
    }
}

// A glossy pip: the suit's colour from light to dark, a dark rim and a soft highlight.
void suitPip(cairo_t* cr, Suit suit, double cx, double cy, double s, bool light = false) {
    const Color top = light ? Color::hex(0xFFFFFF) : isRed(suit) ? Color::hex(0xFF5A66) : Color::hex(0x5E6070);
    const Color bottom = light ? Color::hex(0xFFE9A8) : isRed(suit) ? Color::hex(0xA8001C) : Color::hex(0x08080E);
    // The rim first and the body over it, so that only the outer edge of overlapping parts
    // (the club's leaves) shows a line.
    suitPath(cr, suit, cx, cy, s);
    setColor(cr, light ? Color::hex(0x5A2A00, 0.8) : Color::hex(0x000000, 0.55));
    cairo_set_line_width(cr, std::max(1.2, s * 0.07));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    suitPath(cr, suit, cx, cy, s);
    setLinear(cr, 0, cy - s / 2, 0, cy + s / 2, {{0, top}, {1, bottom}});
    cairo_fill(cr);
    cairo_save(cr);
    suitPath(cr, suit, cx, cy, s);
    cairo_clip(cr);
    cairo_new_path(cr);
    cairo_arc(cr, cx - 0.16 * s, cy - 0.22 * s, 0.22 * s, 0, 2 * M_PI);
    setRadial(cr, cx - 0.16 * s, cy - 0.22 * s, 0, 0.22 * s,
              {{0, Color::hex(0xFFFFFF, isRed(suit) || light ? 0.4 : 0.22)}, {1, Color::hex(0xFFFFFF, 0)}});
    cairo_fill(cr);
    cairo_restore(cr);
}

const char* suitName(Suit s) {
    switch (s) {
        case Suit::Hearts:
            return "hearts";
        case Suit::Diamonds:
            return "diamonds";
        case Suit::Clubs:
            return "clubs";
        case Suit::Spades:
            return "spades";
    }
    return "";
}

// The card's paper: ivory with rounded corners, a soft edge and a thin gold line inside.
void cardPaper(Canvas& c) {
    const double w = c.width(), h = c.height(), r = w * 0.09;
    withShadow(c, 0, 2, 4, 0.5, [&](cairo_t* cr) {
        roundedRect(cr, 3, 2, w - 6, h - 7, r);
        setLinear(cr, 0, 0, w, h, {{0, Color::hex(0xFFFFFF)}, {0.6, Color::hex(0xFBF6E8)}, {1, Color::hex(0xE8DDBE)}});
        cairo_fill(cr);
    });
    cairo_t* cr = c.cr();
    roundedRect(cr, 3, 2, w - 6, h - 7, r);
    setColor(cr, Color::hex(0x7A6A40));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    roundedRect(cr, 8, 7, w - 16, h - 17, r * 0.6);
    setColor(cr, Color::hex(0xC9A24A, 0.7));
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
}

// The back: deep blue with a gold lattice and rim; the machine's own emblem goes on top of it.
void cardBack(Canvas& c) {
    const double w = c.width(), h = c.height(), r = w * 0.09;
    withShadow(c, 0, 2, 4, 0.5, [&](cairo_t* cr) {
        roundedRect(cr, 3, 2, w - 6, h - 7, r);
        setLinear(cr, 0, 0, 0, h, {{0, Color::hex(0x2A3C9A)}, {1, Color::hex(0x0A1040)}});
        cairo_fill(cr);
    });
    cairo_t* cr = c.cr();
    cairo_save(cr);
    roundedRect(cr, 9, 8, w - 18, h - 19, r * 0.6);
    cairo_clip(cr);
    cairo_new_path(cr);
    for (double d = -h; d < w + h; d += 10) {
        cairo_move_to(cr, d, 0);
        cairo_line_to(cr, d + h, h);
        cairo_move_to(cr, d, h);
        cairo_line_to(cr, d + h, 0);
    }
    setColor(cr, Color::hex(0xFFD34A, 0.22));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_restore(cr);
    roundedRect(cr, 3, 2, w - 6, h - 7, r);
    setLinear(cr, 0, 0, 0, h, goldStops());
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    roundedRect(cr, 9, 8, w - 18, h - 19, r * 0.6);
    setColor(cr, Color::hex(0xFFD34A, 0.8));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// A colour guess: a glossy pill in the colour with its name between two of its pips.
void colourButton(Canvas& c, bool red, bool pressed) {
    const Color top = red ? Color::hex(0xFF5A5A) : Color::hex(0x6A6A7A);
    const Color bottom = red ? Color::hex(0x9A0010) : Color::hex(0x0A0A12);
    pillButton(c, "", top, bottom, pressed);
    const double w = c.width(), h = c.height(), y = h / 2 - 1 + (pressed ? 1 : 0);
    TextStyle s;
    s.font = Font::Title;
    s.size = h * 0.4;
    s.fill = {{0, Color::hex(0xFFFFFF)}, {1, Color::hex(0xFFF0B0)}};
    s.outline = bottom.shade(-0.6);
    s.outlineWidth = std::max(0.8, s.size * 0.1);
    s.shadow = s.size * 0.06;
    s.maxWidth = w * 0.5;
    drawText(c, red ? "RED" : "BLACK", w / 2, y, s);
    const Suit left = red ? Suit::Hearts : Suit::Spades, right = red ? Suit::Diamonds : Suit::Clubs;
    suitPip(c.cr(), left, w * 0.16, y, h * 0.36, true);
    suitPip(c.cr(), right, w * 0.84, y, h * 0.36, true);
}

// A suit guess: an ivory glossy tile with a gold rim, the suit's pip and its name.
void suitButton(Canvas& c, Suit suit, bool pressed) {
    const double w = c.width(), h = c.height(), m = 3, dy = pressed ? 1 : 0;
    withShadow(c, 0, pressed ? 0.5 : 2, 3, 0.5, [&](cairo_t* cr) {
        fillGlossyBox(cr, m, m * 0.6, w - 2 * m, h - 2 * m, 10, Color::hex(0xFFFFFF),
                      pressed ? Color::hex(0xC8B890) : Color::hex(0xE6D8B0), 1.5, pressed);
    });
    cairo_t* cr = c.cr();
    roundedRect(cr, m + 1, m * 0.6 + 1, w - 2 * m - 2, h - 2 * m - 2, 9);
    setLinear(cr, 0, 0, 0, h, goldStops());
    cairo_set_line_width(cr, 2.4);
    cairo_stroke(cr);
    suitPip(cr, suit, w / 2, h * 0.42 + dy, h * 0.46);
    TextStyle s;
    s.font = Font::Title;
    s.size = h * 0.17;
    s.fill = {{0, isRed(suit) ? Color::hex(0xB0001C) : Color::hex(0x1A1A24)}};
    s.maxWidth = w - 12;
    std::string name = suitName(suit);
    for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    drawText(c, name, w / 2, h * 0.8 + dy, s);
}

}  // namespace

void addGambleCards(Registry& r) {
    const std::string dir = "gambleAssets/cards/";
    r[dir + "card-front.png"] = [](Canvas& c, Rng&) { cardPaper(c); };
    r[dir + "card-back.png"] = [](Canvas& c, Rng&) { cardBack(c); };
    for (Suit suit : {Suit::Hearts, Suit::Diamonds, Suit::Clubs, Suit::Spades}) {
        r[dir + "suit-" + suitName(suit) + ".png"] = [suit](Canvas& c, Rng&) {
            suitPip(c.cr(), suit, c.width() / 2, c.height() / 2, c.width() * 0.92);
        };
    }
    for (bool pressed : {false, true}) {
        const std::string over = pressed ? "-over" : "";
        r[dir + "button-red" + over + ".png"] = [pressed](Canvas& c, Rng&) { colourButton(c, true, pressed); };
        r[dir + "button-black" + over + ".png"] = [pressed](Canvas& c, Rng&) { colourButton(c, false, pressed); };
        for (Suit suit : {Suit::Hearts, Suit::Clubs, Suit::Spades}) {
            r[dir + "button-" + suitName(suit) + over + ".png"] = [suit, pressed](Canvas& c, Rng&) {
                suitButton(c, suit, pressed);
            };
        }
    }
    // Behind each amount of the card games: a dark glass plate with a gold rim.
    r["gambleAssets/oneOutOfFour/amount-plate.png"] = [](Canvas& c, Rng&) {
        const double w = c.width(), h = c.height();
        cairo_t* cr = c.cr();
        roundedRect(cr, 2, 2, w - 4, h - 4, 9);
        setLinear(cr, 0, 0, 0, h, {{0, Color::hex(0x000000, 0.55)}, {1, Color::hex(0x102010, 0.75)}});
        cairo_fill_preserve(cr);
        setLinear(cr, 0, 0, 0, h, goldStops());
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
        cairo_rectangle(cr, 10, h * 0.42, w - 20, 0.8);
        setColor(cr, Color::hex(0xFFD34A, 0.35));
        cairo_fill(cr);
    };
}

}  // namespace content::art
