// Tall symbols as the reel window shows them: often only one cell's height of the picture is in
// view, so every such stretch, from the top to the foot, must read on its own at both scales.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/common/canvas.h"
#include "content/data/art.h"
#include "content/data/catalog.h"
#include "content/data/machine_definition.h"

namespace content::data {
namespace {

namespace g = geometry;

struct Stretch {
    double edges = 0;  // share of neighbouring pixel pairs across a clear edge (outlines, detail)
    double spread = 0;  // luminance between the darkest and the lightest twentieth (0..255)
    double accent = 0;  // share of pixels near the city's accent colour
};

double luminance(std::uint32_t p) {
    return 0.299 * ((p >> 16) & 0xFF) + 0.587 * ((p >> 8) & 0xFF) + 0.114 * (p & 0xFF);
}

// The stretch of `rows` pixel rows from `top` of the picture, over its whole width. Pixels the
// plate's round corners leave see-through don't count.
Stretch measure(cairo_surface_t* s, int top, int rows, common::Color accent) {
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s), stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    auto at = [&](int x, int y) { return reinterpret_cast<const std::uint32_t*>(data + y * stride)[x]; };
    auto opaque = [&](std::uint32_t p) { return (p >> 24) > 200; };
    Stretch r;
    std::vector<double> lums;
    int pairs = 0;
    for (int y = top; y < top + rows; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = at(x, y);
            if (!opaque(p)) continue;
            const double l = luminance(p);
            lums.push_back(l);
            const double dr = ((p >> 16) & 0xFF) - accent.r * 255, dg = ((p >> 8) & 0xFF) - accent.g * 255,
                         db = (p & 0xFF) - accent.b * 255;
            r.accent += std::sqrt(dr * dr + dg * dg + db * db) < 70;
            for (const auto& [nx, ny] : {std::pair{x + 1, y}, std::pair{x, y + 1}}) {
                if (nx >= w || ny >= top + rows || !opaque(at(nx, ny))) continue;
                ++pairs;
                r.edges += std::abs(luminance(at(nx, ny)) - l) > 60;
            }
        }
    if (pairs) r.edges /= pairs;
    if (lums.empty()) return r;
    r.accent /= static_cast<double>(lums.size());
    std::sort(lums.begin(), lums.end());
    r.spread = lums[lums.size() * 19 / 20] - lums[lums.size() / 20];
    return r;
}

TEST(TallSymbols, EveryCellHighStretchShowsOutlinesDetailAndTheCitysColours) {
    std::vector<const CitySpec*> cities;
    for (const auto& world : catalog().worlds)
        for (const auto& city : world.cities) cities.push_back(&city);
    int tall = 0;
    for (const CitySpec* city : cities)
        for (const SymbolSpec& s : city->symbols) {
            if (s.size < 2) continue;
            ++tall;
            const double h = g::kPicsSize * s.size + g::kSpaceY * (s.size - 1);
            for (double scale : {1.0, 2.0}) {
                common::Canvas c(g::kPicsSize, h, scale);
                art::symbol(c, *city, s, 0, 0, g::kPicsSize, h, 0);
                // Every stretch of one cell's height the window can show, 4 points apart; the
                // plate's rounded ends keep their margins out of the count.
                const int rows = static_cast<int>(g::kPicsSize * scale);
                for (double top = 0; top + g::kPicsSize <= h; top += 4) {
                    SCOPED_TRACE(city->city + " " + s.filename + " @" + std::to_string(scale) + "x from " +
                                 std::to_string(static_cast<int>(top)) + " points");
                    const Stretch r = measure(c.surface(), static_cast<int>(top * scale), rows, city->theme.accent);
                    EXPECT_GT(r.edges, scale > 1 ? 0.03 : 0.05) << "hardly any edges: a plain block";
                    EXPECT_GT(r.spread, 90) << "low contrast";
                    EXPECT_GT(r.accent, 0.025) << "too little of the city's accent colour";
                }
            }
        }
    EXPECT_GE(tall, 4);  // Paris, Amsterdam, New York and San Francisco have one
}

}  // namespace
}  // namespace content::data
