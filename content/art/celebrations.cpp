// Celebration pictures: win titles and the banner of their amount, dollar, the glass burst,
// scatter title, bonus intro, level-up window and its buttons, social pay tags, feature-finished
// windows with their light and mask.
#include <cmath>

#include "content/art/style.h"

namespace content::art {

using namespace common;

namespace {

// A starburst badge with two lines of lettering.
void burstTitle(Canvas& c, Rng& rng, const std::string& top, const std::string& bottom, Color body) {
    const double w = c.width(), h = c.height(), cx = w / 2, cy = h / 2;
    // Everything in the badge is a share of this radius, which leaves a margin of 4 on the shorter
    // side. A canvas of 200 by 160 gives r = 76.
    const double r = std::min(w, h) / 2 - 4;
    cairo_t* cr = c.cr();
    raysPath(cr, cx, cy, r, 18, rng.range(0, 1));
    setRadial(cr, cx, cy, 0, r, {{0, Color::hex(0xFFF6B0, 0.9)}, {1, Color::hex(0xFFD34A, 0)}});
    cairo_fill(cr);
    withShadow(c, 0, 3, 5, 0.55, [&](cairo_t* k) {
        starPath(k, cx, cy, r * 0.92, r * 0.74, 16);
        setLinear(k, 0, cy - r, 0, cy + r, goldStops());
        cairo_fill(k);
    });
    // The disc is smaller than the gold star beneath it, so the star stays visible as a jagged
    // rim.
    cairo_arc(cr, cx, cy, r * 0.68, 0, 2 * M_PI);
    // The gradient is centred 0.3 r above the middle, so the disc looks lit from above. Its lowest
    // point is 0.98 r away from that centre, past the gradient's end at 0.8 r, and gets the
    // darkest tone.
    setRadial(cr, cx, cy - r * 0.3, 0, r * 0.8, {{0, body.shade(0.4)}, {1, body.shade(-0.4)}});
    cairo_fill(cr);
    for (int i = 0; i < 8; ++i) sparkle(cr, rng.range(10, w - 10), rng.range(10, h - 10), rng.range(3, 7));
    // The two lines sit on either side of the centre, the lower one slightly larger: with r = 100
    // their sizes are 36 and 42. They come after the sparkles so that no sparkle hides a letter.
    title(c, top, cx, cy - r * 0.22, r * 0.36, r * 1.3);
    title(c, bottom, cx, cy + r * 0.2, r * 0.42, r * 1.3);
}

// Glass bursting from behind the badge: a flash of light with soft rays, and shards flying
// outwards, each a lit pane with a bright and a shaded edge, fewer and smaller further out. It
// ends well inside the picture, so it reads as a burst around the badge, not a cracked screen.
void glassBurst(Canvas& c, Rng& rng) {
    cairo_t* cr = c.cr();
    const double cx = c.width() / 2, cy = c.height() / 2;
    // Half the width and half the height of the burst. They are fixed and do not follow the
    // canvas, so the picture must be larger than 430 by 250 for the burst to end inside it.
    constexpr double kReachX = 215, kReachY = 125;  // the burst's outer ellipse
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // Squashing the y axis turns a circle of radius 215 into an ellipse 125 high, so the flash and
    // the rays can be computed as if the burst were round.
    cairo_scale(cr, 1, kReachY / kReachX);
    setRadial(cr, 0, 0, 0, kReachX,
              {{0, Color::hex(0xFFFFFF, 0.9)},
               {0.45, Color::hex(0xE0F4FF, 0.5)},
               {0.75, Color::hex(0xA8D8FF, 0.16)},
               {1, Color::hex(0xA8D8FF, 0)}});
    // Paints the whole canvas, yet the last stop is fully transparent, so nothing shows outside
    // the ellipse.
    cairo_paint(cr);
    // Soft rays of light between the shards.
    const double turn = rng.range(0, 1);
    // The rays are about 25.7 degrees apart and 8 degrees wide. turn rotates them all together by
    // up to one spacing, so they keep even gaps. All of them go into one path and are filled at
    // once with the shared gradient.
    for (int i = 0; i < 14; ++i) {
        const double a = (i + turn) * 2 * M_PI / 14, spread = 0.07;
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, kReachX * std::cos(a - spread), kReachX * std::sin(a - spread));
        cairo_line_to(cr, kReachX * std::cos(a + spread), kReachX * std::sin(a + spread));
        cairo_close_path(cr);
    }
    setRadial(cr, 0, 0, 0, kReachX,
              {{0, Color::hex(0xFFFFFF, 0.7)}, {0.6, Color::hex(0xE8F6FF, 0.3)}, {1, Color::hex(0xFFFFFF, 0)}});
    cairo_fill(cr);
    // Drops the shift and the squash. The shards apply the two reaches themselves, and their
    // outlines would come out uneven in width under the scaled axis.
    cairo_restore(cr);
    // The shards, in rings from near the badge outwards.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    const int shards = 40;
    for (int i = 0; i < shards; ++i) {
        // The shards are 9 degrees apart and each strays by at most 0.3 of that step, so
        // neighbours never swap places and the ring has no large holes.
        const double a = 2 * M_PI * (i + rng.range(-0.3, 0.3)) / shards;
        // The share of the way to the ellipse's edge. Starting at 0.55 keeps the middle free for
        // the badge.
        const double d = rng.range(0.55, 1.0);
        const double sx = cx + kReachX * d * std::cos(a), sy = cy + kReachY * d * std::sin(a);
        // Size falls with distance: 18 to 29 at d = 0.55, but only 6.5 to 10.5 at d = 1.
        const double size = (1.25 - d) * rng.range(26, 42);
        // Long along the flight, narrow across it, turned a little.
        const double along = a + rng.range(-0.5, 0.5), across = along + M_PI / 2;
        const double l = size, n = size * rng.range(0.3, 0.55);
        // The corners go round the outline in order: the sharp tip, one side, the blunt tail at
        // 0.6 of the length, and the other side, a little closer in. The gradient and the lit edge
        // below refer to them by index, so keep the order.
        std::vector<std::pair<double, double>> pts = {
            {sx + l * std::cos(along), sy + l * std::sin(along)},
            {sx + n * std::cos(across), sy + n * std::sin(across)},
            {sx - l * 0.6 * std::cos(along) + n * 0.3 * std::cos(across),
             sy - l * 0.6 * std::sin(along) + n * 0.3 * std::sin(across)},
            {sx - n * 0.8 * std::cos(across), sy - n * 0.8 * std::sin(across)}};
        polygonPath(cr, pts);
        // Runs across the shard from one side corner to the other, which makes one edge bright and
        // the opposite one shaded.
        setLinear(
            cr, pts[1].first, pts[1].second, pts[3].first, pts[3].second,
            {{0, Color::hex(0xFFFFFF, 0.95)}, {0.45, Color::hex(0xCDEBFF, 0.75)}, {1, Color::hex(0x5E9AD6, 0.8)}});
        cairo_fill_preserve(cr);
        setColor(cr, Color::hex(0x1E4A7A, 0.85));
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        // The lit edge.
        cairo_move_to(cr, pts[0].first, pts[0].second);
        // This edge touches corner 1, where the gradient starts white, so the highlight and the
        // shading agree on where the light comes from.
        cairo_line_to(cr, pts[1].first, pts[1].second);
        setColor(cr, Color::hex(0xFFFFFF, 0.95));
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
        // Every third shard, 14 of the 40, gets a glint at its tip, scaled with the shard.
        if (i % 3 == 0) sparkle(cr, pts[0].first, pts[0].second, size * 0.45);
    }
    // Loose sparkles over the same ellipse. Their distance starts at 0.3, nearer the centre than
    // any shard's, so they also fill the space inside the ring.
    for (int i = 0; i < 10; ++i) {
        const double a = rng.range(0, 2 * M_PI), d = rng.range(0.3, 0.9);
        sparkle(cr, cx + kReachX * d * std::cos(a), cy + kReachY * d * std::sin(a), rng.range(4, 9));
    }
}

// The coloured panel of the window. Its edge is inset by 14, while the frame of finishedOver
// covers 4 to 16, so with pictures of equal size the panel's edge hides under the frame and no gap
// opens.
void finishedBack(Canvas& c, bool bonus) {
    const double w = c.width(), h = c.height();
    cairo_t* cr = c.cr();
    roundedRect(cr, 14, 14, w - 28, h - 28, 20);
    setRadial(cr, w / 2, h * 0.4, 0, w * 0.6,
              {{0, (bonus ? palette::purple : palette::blue).shade(0.2)},
               {1, (bonus ? palette::purple : palette::blue).shade(-0.6)}});
    cairo_fill(cr);
}

// The layer that goes on top: a gold frame with an open middle, a plaque and two lines of text.
// The middle must stay transparent for the layers below to show.
void finishedOver(Canvas& c, bool bonus) {
    const double w = c.width(), h = c.height();
    cairo_t* cr = c.cr();
    // With this rule the area inside both rectangles counts as outside, so one fill paints only
    // the band of 12 between them.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    roundedRect(cr, 4, 4, w - 8, h - 8, 26);
    roundedRect(cr, 16, 16, w - 32, h - 32, 18);
    setLinear(cr, 0, 0, w * 0.3, h, goldStops());
    cairo_fill(cr);
    // The fill rule stays in the context's state, so it is put back to the default before other
    // shapes are filled.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // title plaque at the top
    withShadow(c, 0, 2, 3, 0.5, [&](cairo_t* k) {
        fillGlossyBox(k, w / 2 - 110, 0, 220, 38, 19, Color::hex(0xFF6A7A), Color::hex(0x9A0018), 2);
    });
    // Half of the plaque's height of 38, which centres the text in it.
    title(c, bonus ? "BONUS WIN" : "SCATTER WIN", w / 2, 19, 22, 200);
    title(c, "YOU WON", w / 2, 58, 15, 200, silverStops(), Color::hex(0x202040));
}

// The rays start from a fixed turn and use no rng, so the picture depends on the canvas size
// alone. The radius is half the width, also on a canvas that is not square.
void finishedShine(Canvas& c) {
    cairo_t* cr = c.cr();
    const double cx = c.width() / 2, cy = c.height() / 2;
    raysPath(cr, cx, cy, cx, 20);
    setRadial(cr, cx, cy, 0, cx, {{0, Color::hex(0xFFFFFF, 0.9)}, {0.4, Color::hex(0xFFE680, 0.5)}, {1, Color::hex(0xFFD34A, 0)}});
    cairo_fill(cr);
}

// The picture is opaque throughout: the shape is carried by black and white, not by transparency.
// The white area starts 30 from the edge, well inside the frame of finishedOver, which ends at 16.
void finishedMask(Canvas& c) {
    // white where the light shows (the window's inside), black around; sides multiples of 4
    cairo_t* cr = c.cr();
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    roundedRect(cr, 30, 30, c.width() - 60, c.height() - 60, 36);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
}

// Keeps the last argument of pillButton the same for the three level-up buttons.
void levelButton(Canvas& c, const std::string& text, Color top, Color bottom, bool pressed) {
    pillButton(c, text, top, bottom, pressed, 15);
}

}  // namespace

void addCelebrations(Registry& r) {
    r["dollar.png"] = [](Canvas& c, Rng&) {
        // a banknote seen at an angle
        cairo_t* cr = c.cr();
        // Moves the origin to the middle of the note and tilts it by about 20 degrees
        // anticlockwise. All coordinates below are therefore measured from the note's centre, such
        // as -28 to 28 for its width.
        cairo_translate(cr, 32, 32);
        cairo_rotate(cr, -0.35);
        withShadow(c, 1, 2, 3, 0.4, [](cairo_t* k) {
            roundedRect(k, -28, -15, 56, 30, 3);
            setLinear(k, 0, -15, 0, 15, {{0, Color::hex(0xB8F0A0)}, {1, Color::hex(0x3E9A3A)}});
            cairo_fill(k);
        });
        roundedRect(cr, -24, -11, 48, 22, 2);
        setColor(cr, Color::hex(0x1E5A1E, 0.8));
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        cairo_arc(cr, 0, 0, 8, 0, 2 * M_PI);
        setColor(cr, Color::hex(0xD8FFC8));
        cairo_fill(cr);
        cairo_set_font_face(cr, fontFace(Font::Bold));
        cairo_set_font_size(cr, 13);
        // Text starts at the left end of its baseline, so this offset centres the sign in the
        // circle by hand. It fits size 13 only and has to change with the font size.
        cairo_move_to(cr, -4.3, 4.8);
        setColor(cr, Color::hex(0x1E5A1E));
        cairo_show_text(cr, "$");
    };
    r["bigWin.png"] = [](Canvas& c, Rng& rng) { burstTitle(c, rng, "BIG", "WIN!", palette::ruby); };
    r["epicWin.png"] = [](Canvas& c, Rng& rng) { burstTitle(c, rng, "EPIC", "WIN!", palette::purple); };
    r["fiveInARow.png"] = [](Canvas& c, Rng& rng) {
        const double w = c.width(), h = c.height();
        withShadow(c, 0, 3, 4, 0.5, [&](cairo_t* k) { fillGlossyBox(k, 4, 10, w - 8, h - 24, 22, Color::hex(0x7FD4FF), Color::hex(0x0B3F98), 3); });
        // The stars run from x 30 to x 180 in steps of 37.5, evenly around 105. That is the middle
        // of a picture 210 wide; unlike the box, they do not follow w.
        for (int i = 0; i < 5; ++i) starShape(c.cr(), 30 + i * 37.5, 16, 10, palette::gold);
        title(c, "FIVE IN A ROW!", w / 2, h / 2 + 8, 26, w - 24);
        sparkle(c.cr(), rng.range(20, w - 20), h - 16, 6);
    };
    r["broken_glass.png"] = [](Canvas& c, Rng& rng) { glassBurst(c, rng); };
    r["win_amount_plate.png"] = [](Canvas& c, Rng&) {
        // the banner at the foot of the big and epic win badges that the amount counts up on
        const double w = c.width(), h = c.height();
        withShadow(c, 0, 2, 3, 0.55, [&](cairo_t* k) {
            // This gold shape is inset by 3 and the purple one below by 6, which leaves a rim 3
            // wide on all sides. At the bottom one more unit is kept free, as the shadow falls
            // downwards.
            roundedRect(k, 3, 3, w - 6, h - 7, (h - 7) / 2);
            setLinear(k, 0, 3, 0, h - 4, goldStops());
            cairo_fill(k);
        });
        fillGlossyBox(c.cr(), 6, 6, w - 12, h - 13, (h - 13) / 2, palette::purple.shade(0.25), palette::purpleDark,
                      1.2);
        sparkle(c.cr(), 14, 10, 5);
        sparkle(c.cr(), w - 14, h - 12, 4);
    };
    r["scatterImage.png"] = [](Canvas& c, Rng& rng) {
        const double w = c.width(), h = c.height();
        raysPath(c.cr(), w / 2, h / 2, w / 2, 20, rng.range(0, 1));
        setRadial(c.cr(), w / 2, h / 2, 0, w / 2, {{0, Color::hex(0xFFF6B0, 0.85)}, {1, Color::hex(0xFFD34A, 0)}});
        cairo_fill(c.cr());
        withShadow(c, 0, 4, 6, 0.5, [&](cairo_t* k) {
            // The box covers y 70 to 196, and the two titles at 116 and 165 are placed to fall
            // inside it.
            fillGlossyBox(k, 30, 70, w - 60, 126, 30, Color::hex(0x5AE0FF), Color::hex(0x0A3A90), 4);
        });
        title(c, "SCATTER", w / 2, 116, 52, w - 80);
        title(c, "BONUS!", w / 2, 165, 34, w - 120, silverStops(), Color::hex(0x102050));
        for (int i = 0; i < 10; ++i) sparkle(c.cr(), rng.range(20, w - 20), rng.range(20, h - 20), rng.range(3, 8));
    };
    r["bonus_animation/bg.png"] = [](Canvas& c, Rng&) {
        // Darkness grows from 0.55 within 40 of the centre to 0.9 at 330 and stays there beyond,
        // so whatever lies beneath remains most visible in the middle.
        setRadial(c.cr(), c.width() / 2, c.height() / 2, 40, 330, {{0, Color::hex(0x140020, 0.55)}, {1, Color::hex(0x000000, 0.9)}});
        cairo_paint(c.cr());
    };
    r["bonus_animation/image.png"] = [](Canvas& c, Rng& rng) {
        const double w = c.width(), h = c.height();
        withShadow(c, 0, 3, 5, 0.55, [&](cairo_t* k) { fillGlossyBox(k, 6, 12, w - 12, h - 26, 28, Color::hex(0xFF6A9A), Color::hex(0x7A0040), 3); });
        title(c, "BONUS", w / 2, h / 2 - 1, 60, w - 40);
        sparkle(c.cr(), 30, 22, 7);
        sparkle(c.cr(), w - 28, h - 22, 6);
        sparkle(c.cr(), rng.range(60, w - 60), 16, 5);
    };
    r["bonus_animation/rain.png"] = [](Canvas& c, Rng&) {
        // a falling gold coin streak
        cairo_t* cr = c.cr();
        // The trail is invisible at the top and strongest near the coin, and the outline below
        // widens from 9 to 15 on the way down.
        setLinear(cr, 0, 0, 0, 60, {{0, Color::hex(0xFFE680, 0)}, {1, Color::hex(0xFFE680, 0.6)}});
        cairo_move_to(cr, 18, 0); cairo_line_to(cr, 27, 0); cairo_line_to(cr, 30, 58); cairo_line_to(cr, 15, 58);
        cairo_fill(cr);
        // Drawn last, so the coin covers the flat lower end of the trail.
        coin(cr, 22.5, 62, 15);
    };
    r["levelup.png"] = [](Canvas& c, Rng& rng) {
        const double w = c.width(), h = c.height();
        framedPanel(c, 8, 30, w - 16, h - 40, 26);
        // The green plate spans y 6 to 62 and the panel starts at 30, so the plate sits across the
        // panel's upper edge and must be drawn after it.
        withShadow(c, 0, 3, 4, 0.5, [&](cairo_t* k) { fillGlossyBox(k, w / 2 - 130, 6, 260, 56, 28, Color::hex(0x9CFF5A), Color::hex(0x127A10), 3); });
        title(c, "LEVEL UP!", w / 2, 34, 38, 240);
        title(c, "Congratulations!", w / 2, 96, 30, w - 60, goldStops(), Color::hex(0x3A1A00), Font::Script);
        starShape(c.cr(), w / 2, 150, 34, palette::gold);
        for (int i = 0; i < 12; ++i) sparkle(c.cr(), rng.range(30, w - 30), rng.range(70, h - 40), rng.range(2, 6));
    };
    r["levelup-shine.png"] = [](Canvas& c, Rng&) {
        // The sparkle reaches further out than the star painted over it, so only its rays show
        // around the star.
        sparkle(c.cr(), c.width() / 2, c.height() / 2, 26, 1);
        starShape(c.cr(), c.width() / 2, c.height() / 2, 16, Color::hex(0xFFF0A0));
    };
    for (bool pressed : {false, true}) {
        const std::string over = pressed ? "-over" : "";
        r["levelup-share" + over + ".png"] = [pressed](Canvas& c, Rng&) { levelButton(c, "SHARE", Color::hex(0x7FA0FF), Color::hex(0x1A3590), pressed); };
        r["levelup-continue" + over + ".png"] = [pressed](Canvas& c, Rng&) { levelButton(c, "CONTINUE", Color::hex(0x9CFF5A), Color::hex(0x138A12), pressed); };
        r["levelup-nextslot" + over + ".png"] = [pressed](Canvas& c, Rng&) { levelButton(c, "NEXT SLOT", Color::hex(0xFFD77A), Color::hex(0xC26A00), pressed); };
    }
    // Capturing the bare pointer is enough, because string literals live as long as the program.
    for (const char* amount : {"500", "1000", "2000"}) {
        r[std::string("+") + amount + ".png"] = [amount](Canvas& c, Rng&) {
            title(c, std::string("+") + amount, c.width() / 2, c.height() / 2, 15, c.width() - 4,
                  {{0, Color::hex(0xD8FFB0)}, {1, Color::hex(0x3ACC20)}}, Color::hex(0x0A3A00));
        };
    }
    // Both windows get the same four layers. The back and the frame depend on the flag; the shine
    // and the mask use the same drawing under two names.
    for (bool bonus : {true, false}) {
        const std::string k = bonus ? "bonus" : "scatter";
        r[k + "_finished_back.png"] = [bonus](Canvas& c, Rng&) { finishedBack(c, bonus); };
        r[k + "_finished_over.png"] = [bonus](Canvas& c, Rng&) { finishedOver(c, bonus); };
        r[k + "_finished_shine.png"] = [](Canvas& c, Rng&) { finishedShine(c); };
        r[k + "_finished_mask.png"] = [](Canvas& c, Rng&) { finishedMask(c); };
    }
}

}  // namespace content::art
