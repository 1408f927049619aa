#pragma once
// Drawing of the package pictures. Every function draws into a canvas measured in points, so the
// same call makes the 1x and the "@2x" picture.
#include "content/common/canvas.h"
#include "content/common/rng.h"
#include "content/common/sound.h"
#include "content/data/catalog.h"

namespace content::data::art {

// Machine package (art_machine.cpp, art_symbols.cpp, art_tall_symbols.cpp)
void cityBackground(common::Canvas& c, common::Rng& rng, const CitySpec& city, bool bonus);  // 568 x 320
void numbersOverlay(common::Canvas& c, const CitySpec& city);                                  // 568 x 320
// One frame of a symbol, drawn into the box (x, y, w, h); `phase` in 0..1 animates sprite frames.
void symbol(common::Canvas& c, const CitySpec& city, const SymbolSpec& s, double x, double y, double w, double h,
            double phase);
// The landmark symbol, drawn to read in any stretch of its height (art_tall_symbols.cpp).
void tallLandmark(common::Canvas& c, const CitySpec& city, double x, double y, double w, double h);
void topMenu(common::Canvas& c, const CitySpec& city);        // 568 x 26
void topMenuBling(common::Canvas& c, const CitySpec& city);   // 568 x 26
void topMenuHeader(common::Canvas& c, const CitySpec& city);  // header size
void bling(common::Canvas& c);                                // 61 x 51
void gambleCardBack(common::Canvas& c, const CitySpec& city); // 92 x 92
void closedBox(common::Canvas& c, const CitySpec& city, bool scatter);  // square

// World package (art_world.cpp)
void worldMap(common::Canvas& c, common::Rng& rng, const WorldSpec& world);  // 1600 x 320
void firefly(common::Canvas& c);
void frameMask(common::Canvas& c);
void frameColor(common::Canvas& c, const WorldSpec& world);
void frameReflection(common::Canvas& c);
void worldSign(common::Canvas& c, const WorldSpec& world, bool next);
void signArrow(common::Canvas& c, bool next);
void cardBottom(common::Canvas& c, common::Rng& rng, const CitySpec& city);
void cardBanner(common::Canvas& c, const CitySpec& city, bool locked);
void cardGlow(common::Canvas& c, const CitySpec& city);

// Landmark silhouette standing on the baseline y, `height` points tall, centred at cx.
void landmark(cairo_t* cr, Landmark kind, double cx, double baseline, double height, double widthScale = 1.0);

// Promotion (art_world.cpp)
void announcement(common::Canvas& c);  // 300 x 200
void icon(common::Canvas& c);          // 512 x 512

// Music (music.cpp): a seamless loop in the city's or world's mood.
[[nodiscard]] common::Sound themeMusic(std::uint64_t seed, const std::string& name, int mood);

}  // namespace content::data::art
