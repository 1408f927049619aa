// Landmark silhouettes: one recognisable outline per city, filled with the current source.
// Each is drawn in a unit box (x -0.5..0.5 around the centre, y 0 at the baseline, -1 at the top)
// scaled to the requested height.
#include <cmath>

#include "content/data/art.h"

namespace content::data::art {
namespace {

// y is the top edge and grows downwards, so a block of height h on the baseline starts at -h. With
// positive sizes the path runs clockwise on screen; overlapping parts merge under the winding rule
// only when they run the same way.
void rect(cairo_t* cr, double x, double y, double w, double h) { cairo_rectangle(cr, x, y, w, h); }

void eiffel(cairo_t* cr) {
    // Legs with the arch cut out, two platforms, the spire.
    cairo_move_to(cr, -0.42, 0);
    cairo_curve_to(cr, -0.25, -0.25, -0.12, -0.5, -0.06, -0.78);
    cairo_line_to(cr, -0.02, -0.97);
    cairo_line_to(cr, 0, -1.0);
    cairo_line_to(cr, 0.02, -0.97);
    cairo_line_to(cr, 0.06, -0.78);
    cairo_curve_to(cr, 0.12, -0.5, 0.25, -0.25, 0.42, 0);
    cairo_line_to(cr, 0.26, 0);
    // The two curves meet level at the crown, 0.2 above the baseline, and leave feet from 0.26 to
    // 0.42 on either side. The lower platform's underside at 0.23 just clears the crown.
    cairo_curve_to(cr, 0.2, -0.14, 0.1, -0.2, 0, -0.2);
    cairo_curve_to(cr, -0.1, -0.2, -0.2, -0.14, -0.26, 0);
    cairo_close_path(cr);
    rect(cr, -0.3, -0.27, 0.6, 0.04);
    rect(cr, -0.15, -0.55, 0.3, 0.035);
}

void bigBen(cairo_t* cr) {
    rect(cr, -0.11, -0.72, 0.22, 0.72);
    // Reaches down to -0.7, overlapping the shaft's top at -0.72 so that no seam shows.
    rect(cr, -0.14, -0.8, 0.28, 0.1);
    cairo_move_to(cr, -0.12, -0.8);
    cairo_line_to(cr, 0, -1.0);
    cairo_line_to(cr, 0.12, -0.8);
    cairo_close_path(cr);
    // Parliament wing.
    rect(cr, -0.5, -0.3, 0.39, 0.3);
    rect(cr, 0.11, -0.26, 0.39, 0.26);
    // The pinnacles stand on the left wing's roof: -0.36 + 0.06 = -0.3. Changing that wing's
    // height means moving them too.
    for (int i = 0; i < 5; ++i) rect(cr, -0.48 + i * 0.08, -0.36, 0.03, 0.06);
}

// Only the solid wall, its top rising from 0.55 on the left to 0.9 on the right. The arches are
// cut in landmark() after the fill, since they need another operator.
void colosseum(cairo_t* cr) {
    cairo_move_to(cr, -0.5, 0);
    cairo_line_to(cr, -0.5, -0.55);
    cairo_curve_to(cr, -0.2, -0.7, 0.15, -0.72, 0.5, -0.9);
    cairo_line_to(cr, 0.5, 0);
    cairo_close_path(cr);
}

void canalHouses(cairo_t* cr) {
    const double w = 0.2;
    const double heights[] = {0.8, 0.95, 0.75, 0.9, 0.85};
    for (int i = 0; i < 5; ++i) {
        // Five houses of width 0.2 fill the box exactly. House 1 starts at x = -0.3 with h = 0.95:
        // its walls end at -0.83, the gable steps up to -0.9 and peaks at -0.95 over x = -0.2.
        const double x = -0.5 + i * w, h = heights[i];
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x, -h + 0.12);
        cairo_line_to(cr, x + 0.04, -h + 0.12);
        cairo_line_to(cr, x + 0.04, -h + 0.05);
        cairo_line_to(cr, x + w / 2, -h);
        cairo_line_to(cr, x + w - 0.04, -h + 0.05);
        cairo_line_to(cr, x + w - 0.04, -h + 0.12);
        cairo_line_to(cr, x + w, -h + 0.12);
        cairo_line_to(cr, x + w, 0);
        cairo_close_path(cr);
    }
}

// x is the centre; top and body are positive heights above the baseline. top must exceed body, or
// the roof triangle would point down into the body, wind the other way and cut a hole there.
void spire(cairo_t* cr, double x, double w, double top, double body) {
    rect(cr, x - w / 2, -body, w, body);
    cairo_move_to(cr, x - w / 2, -body);
    cairo_line_to(cr, x, -top);
    cairo_line_to(cr, x + w / 2, -body);
    cairo_close_path(cr);
}

void pragueCastle(cairo_t* cr) {
    rect(cr, -0.5, -0.3, 1.0, 0.3);
    // The towers start at the baseline, inside the castle wall, and merge with it in the single
    // fill.
    spire(cr, -0.05, 0.1, 1.0, 0.6);
    spire(cr, 0.1, 0.08, 0.9, 0.55);
    spire(cr, -0.3, 0.07, 0.6, 0.38);
    spire(cr, 0.35, 0.07, 0.55, 0.36);
}

void ferrisWheel(cairo_t* cr) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, -0.55, 0.42, 0, 2 * M_PI);
    cairo_new_sub_path(cr);
    // Runs against the outer circle, so the windings cancel inside and leave a rim 0.04 thick.
    // cairo_new_sub_path() keeps a line from being drawn between the circles.
    cairo_arc_negative(cr, 0, -0.55, 0.38, 2 * M_PI, 0);
    for (int i = 0; i < 12; ++i) {
        // Steps of 30 degrees; i = 3 puts a cabin at the bottom of the wheel, at y = -0.55 + 0.42
        // = -0.13.
        const double a = i * M_PI / 6;
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0.42 * std::cos(a), -0.55 + 0.42 * std::sin(a), 0.04, 0, 2 * M_PI);
        cairo_move_to(cr, 0, -0.55);
        cairo_line_to(cr, 0.38 * std::cos(a) + 0.01, -0.55 + 0.38 * std::sin(a));
        cairo_line_to(cr, 0.38 * std::cos(a) - 0.01, -0.55 + 0.38 * std::sin(a) + 0.01);
        cairo_close_path(cr);
    }
    // Both legs are one outline from the hub to the ground, with the space between them notched
    // out up to 0.45. It runs clockwise like the outer circle; reversed, it would cut gaps in the
    // rim.
    cairo_move_to(cr, -0.3, 0);
    cairo_line_to(cr, 0, -0.55);
    cairo_line_to(cr, 0.3, 0);
    cairo_line_to(cr, 0.24, 0);
    cairo_line_to(cr, 0, -0.45);
    cairo_line_to(cr, -0.24, 0);
    cairo_close_path(cr);
}

void libertySkyline(cairo_t* cr) {
    const double xs[] = {-0.5, -0.38, -0.26, 0.02, 0.16, 0.3, 0.42};
    const double hs[] = {0.45, 0.6, 0.5, 0.55, 0.7, 0.5, 0.4};
    // The loop bound has to match both arrays. The gap between the third and fourth block, -0.15
    // to 0.02, is left for the statue.
    for (int i = 0; i < 7; ++i) rect(cr, xs[i], -hs[i], 0.11, hs[i]);
    // Empire-State-like needle.
    spire(cr, 0.215, 0.04, 0.95, 0.75);
    // The statue on its pedestal.
    rect(cr, -0.16, -0.18, 0.12, 0.18);
    rect(cr, -0.13, -0.5, 0.06, 0.32);
    // The raised arm starts 0.02 below the shoulder at -0.5 and ends at -0.66, where the torch of
    // radius 0.03 around -0.69 touches it.
    rect(cr, -0.075, -0.66, 0.02, 0.18);
    cairo_new_sub_path(cr);
    cairo_arc(cr, -0.065, -0.69, 0.03, 0, 2 * M_PI);
}

void skyscrapers(cairo_t* cr) {
    const double xs[] = {-0.5, -0.36, -0.2, -0.06, 0.1, 0.26, 0.38};
    const double hs[] = {0.5, 0.7, 0.62, 0.88, 0.58, 0.75, 0.45};
    for (int i = 0; i < 7; ++i) rect(cr, xs[i], -hs[i], 0.13, hs[i]);
    // Both antennas end at -0.88, the roof of the tallest block, and have to move with its height.
    rect(cr, -0.035, -1.0, 0.015, 0.12);
    rect(cr, 0.025, -0.98, 0.015, 0.1);
}

void riverboat(cairo_t* cr) {
    cairo_move_to(cr, -0.5, -0.12);
    cairo_line_to(cr, 0.5, -0.12);
    cairo_line_to(cr, 0.42, 0);
    cairo_line_to(cr, -0.44, 0);
    cairo_close_path(cr);
    // Decks and funnels are stacked edge to edge, with bottoms at -0.12, -0.3 and -0.44; a change
    // to one height shifts what stands on it.
    rect(cr, -0.38, -0.3, 0.7, 0.18);
    rect(cr, -0.28, -0.44, 0.5, 0.14);
    rect(cr, -0.16, -0.9, 0.06, 0.46);
    rect(cr, 0.02, -0.9, 0.06, 0.46);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0.4, -0.26, 0.12, 0, 2 * M_PI);
}

void goldenGate(cairo_t* cr) {
    for (double x : {-0.28, 0.28}) {
        // Each tower is two posts with a 0.03 gap, joined by two crossbars that span both.
        rect(cr, x - 0.04, -1.0, 0.025, 1.0);
        rect(cr, x + 0.015, -1.0, 0.025, 1.0);
        rect(cr, x - 0.04, -0.9, 0.08, 0.03);
        rect(cr, x - 0.04, -0.65, 0.08, 0.03);
    }
    rect(cr, -0.5, -0.3, 1.0, 0.04);
    // Main cables as thin bands.
    cairo_move_to(cr, -0.5, -0.55);
    cairo_curve_to(cr, -0.4, -0.7, -0.32, -0.9, -0.28, -0.98);
    // The outline follows the upper edge to the right and returns along the lower one, because
    // landmark() fills paths and strokes nothing. At mid-span the edges lie at about -0.545 and
    // -0.495, well above the roadway.
    cairo_curve_to(cr, -0.1, -0.4, 0.1, -0.4, 0.28, -0.98);
    cairo_curve_to(cr, 0.32, -0.9, 0.4, -0.7, 0.5, -0.55);
    cairo_line_to(cr, 0.5, -0.52);
    cairo_curve_to(cr, 0.4, -0.66, 0.32, -0.86, 0.28, -0.93);
    cairo_curve_to(cr, 0.1, -0.35, -0.1, -0.35, -0.28, -0.93);
    cairo_curve_to(cr, -0.32, -0.86, -0.4, -0.66, -0.5, -0.52);
    cairo_close_path(cr);
}

void redeemer(cairo_t* cr) {
    // Sugarloaf behind, the statue on its peak.
    cairo_move_to(cr, -0.5, 0);
    cairo_curve_to(cr, -0.35, -0.3, -0.2, -0.62, 0, -0.66);
    cairo_curve_to(cr, 0.2, -0.62, 0.35, -0.3, 0.5, 0);
    cairo_close_path(cr);
    // The statue's foot at -0.65 sinks slightly into the peak at -0.66, and the head ends exactly
    // at the top of the box: -0.97 - 0.03 = -1.
    rect(cr, -0.025, -0.95, 0.05, 0.3);
    rect(cr, -0.2, -0.9, 0.4, 0.04);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, -0.97, 0.03, 0, 2 * M_PI);
}

void vegasStrip(cairo_t* cr) {
    // The tower with its pod, hotels around it.
    rect(cr, -0.02, -0.9, 0.04, 0.9);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, -0.82, 0.07, 0, 2 * M_PI);
    rect(cr, -0.006, -1.0, 0.012, 0.12);
    // The hotels leave -0.1 to 0.1 free so that the tower stands clear.
    const double xs[] = {-0.5, -0.36, -0.22, 0.1, 0.24, 0.38};
    const double hs[] = {0.35, 0.5, 0.3, 0.45, 0.32, 0.55};
    for (int i = 0; i < 6; ++i) rect(cr, xs[i], -hs[i], 0.12, hs[i]);
    // A pyramid.
    cairo_move_to(cr, -0.2, 0);
    cairo_line_to(cr, -0.1, -0.2);
    cairo_line_to(cr, 0.0, 0);
    cairo_close_path(cr);
}

}  // namespace

// Scales the unit outline and paints it with the caller's source. Width follows height: height 100
// with widthScale 1.5 spans 75 points either side of cx.
void landmark(cairo_t* cr, Landmark kind, double cx, double baseline, double height, double widthScale) {
    // Keeps the pattern alive while the group replaces the context's source; released at the end.
    cairo_pattern_t* source = cairo_pattern_reference(cairo_get_source(cr));
    cairo_save(cr);
    // Drawing into a group of its own lets the arches be erased from the silhouette without
    // erasing the picture behind it.
    cairo_push_group(cr);
    // Must come before the translate and scale: cairo ties a pattern to the user space in effect
    // at this call, so a gradient keeps the caller's coordinates.
    cairo_set_source(cr, source);
    cairo_translate(cr, cx, baseline);
    cairo_scale(cr, height * widthScale, height);
    // Drops any path the caller left, which would otherwise be filled too.
    cairo_new_path(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    switch (kind) {
        case Landmark::EiffelTower: eiffel(cr); break;
        case Landmark::BigBen: bigBen(cr); break;
        case Landmark::Colosseum: colosseum(cr); break;
        case Landmark::CanalHouses: canalHouses(cr); break;
        case Landmark::PragueCastle: pragueCastle(cr); break;
        case Landmark::FerrisWheel: ferrisWheel(cr); break;
        case Landmark::LibertySkyline: libertySkyline(cr); break;
        case Landmark::Skyscrapers: skyscrapers(cr); break;
        case Landmark::Riverboat: riverboat(cr); break;
        case Landmark::GoldenGate: goldenGate(cr); break;
        case Landmark::Redeemer: redeemer(cr); break;
        case Landmark::VegasStrip: vegasStrip(cr); break;
    }
    // One fill for all parts, so overlaps don't darken with a translucent source. It also clears
    // the path for the arches.
    cairo_fill(cr);
    if (kind == Landmark::Colosseum) {
        // Arches cut through the wall.
        cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
        for (int row = 0; row < 3; ++row)
            for (int i = 0; i < 9; ++i) {
                // Higher rows climb to the right with the wall's top: the openings of row 0 all
                // stand at 0.12, those of row 2 go from 0.48 at i = 0 to 0.64 at i = 8.
                const double x = -0.45 + i * 0.1, y = -0.12 - row * 0.18 - i * 0.02 * row * 0.5;
                rect(cr, x, y - 0.1, 0.05, 0.1);
            }
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
    cairo_identity_matrix(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_set_source(cr, source);
    cairo_pattern_destroy(source);
}

}  // namespace content::data::art
