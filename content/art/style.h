#pragma once
// The house look shared by all app pictures: palette, gold lettering, glossy buttons, framed
// panels, casino backgrounds, rays, sparkles, gems and coins. Everything is in points.
#include <functional>
#include <map>
#include <string>

#include "content/common/canvas.h"
#include "content/common/picture.h"

namespace content::art {

using common::Canvas;
using common::Color;
using common::Rng;
using common::Stop;

// Drawing functions by asset path.
using Registry = std::map<std::string, common::DrawFn>;

namespace palette {
inline constexpr Color gold = Color::hex(0xFFD34A);
inline constexpr Color goldDark = Color::hex(0x8A5A00);
inline constexpr Color ruby = Color::hex(0xE0113A);
inline constexpr Color purple = Color::hex(0x4B1470);
inline constexpr Color purpleDark = Color::hex(0x1E0633);
inline constexpr Color green = Color::hex(0x2FBF2F);
inline constexpr Color blue = Color::hex(0x1F7BE0);
inline constexpr Color orange = Color::hex(0xFF8A00);
inline constexpr Color gray = Color::hex(0x8A8A8A);
}  // namespace palette

[[nodiscard]] std::vector<Stop> goldStops();
[[nodiscard]] std::vector<Stop> silverStops();

// Big lettering: gradient fill, dark outline, soft shadow; shrinks to fit maxWidth.
void title(Canvas& c, const std::string& text, double x, double y, double size, double maxWidth = 0,
           const std::vector<Stop>& fill = goldStops(), Color outline = Color::hex(0x3A1A00),
           common::Font font = common::Font::Title);
// Small white label with a dark outline.
void label(Canvas& c, const std::string& text, double x, double y, double size, double maxWidth = 0,
           Color fill = Color::hex(0xFFFFFF));

// A pill button filling the canvas (with room for its shadow) and a centred label.
void pillButton(Canvas& c, const std::string& text, Color top, Color bottom, bool pressed, double textSize = 0);
// A round button filling the canvas, with an icon drawn by `icon` in a circle of radius r at (cx, cy).
void roundButton(Canvas& c, Color top, Color bottom, bool pressed,
                 const std::function<void(cairo_t*, double cx, double cy, double r)>& icon);
// A gold-framed rounded panel over the rectangle, with a dark purple body.
void framedPanel(Canvas& c, double x, double y, double w, double h, double r, Color body = palette::purple);
// The red close button of a panel, centred 22 points in from its top right corner (the touch
// area is 40 x 40 there); `ringed` gives it a white ring.
void closeCross(cairo_t* cr, double panelWidth, bool ringed);
// A full-canvas backdrop: radial glow from centre, rays, sparkles and a vignette.
void casinoBackdrop(Canvas& c, Rng& rng, Color inner, Color outer, bool rays = true);

void raysPath(cairo_t* cr, double cx, double cy, double radius, int count, double turn = 0);
void sparkle(cairo_t* cr, double x, double y, double size, double alpha = 1);
void gem(cairo_t* cr, double cx, double cy, double size, Color color);
void coin(cairo_t* cr, double cx, double cy, double radius);
void starShape(cairo_t* cr, double cx, double cy, double radius, Color color);

// Registration of each picture family.
void addControls(Registry& r);
void addLobby(Registry& r);
void addCelebrations(Registry& r);
void addStore(Registry& r);
void addDialogs(Registry& r);
void addGamble(Registry& r);
void addGambleCards(Registry& r);
void addBonusGames(Registry& r);
void addBackgrounds(Registry& r);
void addSettingsPanel(Registry& r);
void addHistoryArt(Registry& r);
void addAutoplayMenu(Registry& r);

}  // namespace content::art
