/*
 * Draws the win distributions as a PNG, one panel per machine in rows of three. plotDistributions
 * lays out the grid and writes the file; panel turns the histogram of the machine's first
 * remaining bet level into bars. Heights are logarithmic because shares of spins range from nearly
 * 1 down to one in many millions.
 */
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/math/report.h"

namespace tools::math {

namespace mm = machine_math;

namespace {

constexpr int kPanelW = 420, kPanelH = 250, kPerRow = 3;
// Nine decades below 1, the same span as the grid lines in panel, which divide by 9; change both
// together.
constexpr double kLowestShare = 1e-9;  // the bottom of the log scale

// y is the baseline. The font size must be set before measuring, and the bearing is taken off so
// that the visible ink is centred, not the origin.
void label(cairo_t* cr, double x, double y, const std::string& text, double size, bool centre = false) {
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    cairo_move_to(cr, centre ? x - e.width / 2 - e.x_bearing : x, y);
    cairo_show_text(cr, text.c_str());
}

// The lower edge of a bucket as text: 1 gives "1/32", 6 gives "1" and 20 gives "16384".
std::string bucketName(int b) {
    if (b == 0) return "0";
    const int p = b - 1 + mm::kLowestPower;
    char buf[16];
    if (p < 0) std::snprintf(buf, sizeof buf, "1/%d", 1 << -p);
    else std::snprintf(buf, sizeof buf, "%d", 1 << p);
    return buf;
}

// Reads the first level without a check, so the caller must leave out machines that have none.
void panel(cairo_t* cr, const mm::MachineResult& r, double x0, double y0) {
    const double left = x0 + 44, right = x0 + kPanelW - 12, top = y0 + 34, bottom = y0 + kPanelH - 40;
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.12);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    const auto& f = r.levels.front();
    char title[160];
    std::snprintf(title, sizeof title, "%s  (bet level %d: RTP %.2f %%, sd %.1f)", r.city.c_str(), f.level, 100 * f.rtp.value,
                  f.sd.value);
    label(cr, x0 + 12, y0 + 20, title, 13);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    // Axes and the decades of the share of spins.
    cairo_set_line_width(cr, 1);
    for (int dec = 0; dec <= 9; dec += 3) {
        const double y = top + (bottom - top) * dec / 9.0;
        cairo_set_source_rgb(cr, 0.85, 0.85, 0.88);
        cairo_move_to(cr, left, y);
        cairo_line_to(cr, right, y);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0.3, 0.3, 0.35);
        char t[16];
        std::snprintf(t, sizeof t, "1e-%d", dec);
        label(cr, x0 + 6, y + 4, dec == 0 ? "1" : t, 9);
    }
    const double spins = static_cast<double>(std::max<std::uint64_t>(f.spins, 1));
    const double w = (right - left) / mm::kBuckets;
    for (int b = 0; b < mm::kBuckets; ++b) {
        const double share = static_cast<double>(f.histogram[static_cast<size_t>(b)]) / spins;
        const double bx = left + b * w;
        // An empty bucket has no logarithm to draw, so it gets no bar.
        if (share > 0) {
            // Maps 1e-9 to 0 and 1 to full height: a share of 1e-3 gives (-3 + 9) / 9, two thirds.
            // Smaller shares are clamped to 0.
            const double h = std::clamp((std::log10(share) - std::log10(kLowestShare)) / -std::log10(kLowestShare), 0.0, 1.0);
            if (b == 0) cairo_set_source_rgb(cr, 0.6, 0.6, 0.65);
            else cairo_set_source_rgb(cr, 0.85, 0.45 + 0.02 * b, 0.15);
            cairo_rectangle(cr, bx + 1, bottom - h * (bottom - top), w - 2, h * (bottom - top));
            cairo_fill(cr);
        }
        // A bucket is only about 17 units wide, so every second one is named.
        if (b % 2 == 0) {
            cairo_set_source_rgb(cr, 0.3, 0.3, 0.35);
            label(cr, bx + w / 2, bottom + 13, bucketName(b), 8, true);
        }
    }
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.35);
    label(cr, (left + right) / 2, bottom + 28, "win / stake (bucket from; log scale)   height: share of spins (log)", 9, true);
}

}  // namespace

bool plotDistributions(const std::vector<mm::MachineResult>& results, const std::string& file) {
    if (results.empty()) return false;
    const int n = static_cast<int>(results.size());
    // Five machines give three columns and (5 + 2) / 3 = 2 rows; two machines give a picture two
    // panels wide.
    const int cols = std::min(n, kPerRow), rows = (n + kPerRow - 1) / kPerRow;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, cols * kPanelW, rows * kPanelH);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    for (int i = 0; i < n; ++i) {
        // The panel's place stays blank, and the others keep theirs.
        if (results[static_cast<size_t>(i)].levels.empty()) continue;
        panel(cr, results[static_cast<size_t>(i)], (i % kPerRow) * kPanelW, (i / kPerRow) * kPanelH);
    }
    cairo_destroy(cr);
    // Cairo keeps an earlier error in the surface, so a surface that couldn't be created also
    // shows up here as a failure.
    const bool ok = cairo_surface_write_to_png(surface, file.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

}  // namespace tools::math
