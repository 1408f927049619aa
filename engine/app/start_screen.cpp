#include "engine/app/start_screen.h"

#include "engine/display/factory.h"

namespace qe {
namespace {

// A gem: a square turned 45 degrees with a lighter facet on top.
void addGem(Group& parent, float x, float y, float size, Color light, Color dark) {
    Group* g = newGroup(parent);
    g->x = x;
    g->y = y;
    g->rotation = 45;
    Rect* body = g->emplace<Rect>(size, size, Gradient{light, dark, GradientDirection::Right});
    body->strokeColor = {255, 255, 255, 150};
    body->strokeWidth = 1.5f;
    Rect* facet = g->emplace<Rect>(size * 0.45f, size * 0.45f, Color{255, 255, 255, 70});
    facet->x = -size * 0.18f;
    facet->y = -size * 0.18f;
}

}  // namespace

void buildStartScreen(Group& parent, const std::string& font, const std::string& version) {
    // Full-bleed background: 568 x 320 around the 480-point content.
    Rect* bg = parent.emplace<Rect>(568.f, 320.f,
                                    Gradient{{38, 12, 74, 255}, {8, 22, 60, 255}, GradientDirection::Down});
    bg->x = 240;
    bg->y = 160;

    // Soft light rays from behind the title.
    Group* rays = newGroup(parent);
    rays->x = 240;
    rays->y = 138;
    for (int i = 0; i < 12; ++i) {
        Rect* ray = rays->emplace<Rect>(760.f, 26.f, Color{255, 214, 120, 14});
        ray->rotation = static_cast<float>(i * 15);
    }

    // Gold bands at the top and bottom.
    for (float y : {6.f, 314.f}) {
        Rect* band = parent.emplace<Rect>(568.f, 4.f,
                                          Gradient{{255, 244, 68, 200}, {251, 118, 0, 200}, GradientDirection::Right});
        band->x = 240;
        band->y = y;
    }

    addGem(parent, 150, 232, 26, {255, 120, 140, 255}, {170, 10, 40, 255});
    addGem(parent, 240, 240, 32, {120, 255, 170, 255}, {10, 140, 60, 255});
    addGem(parent, 330, 232, 26, {130, 190, 255, 255}, {20, 60, 180, 255});

    // Title with a dark outline (offset copies) and a gold gradient fill.
    const std::string title = "Quellaro";
    const Fill gold = Gradient{{255, 244, 68, 255}, {251, 118, 0, 255}, GradientDirection::Down};
    const float offsets[8][2] = {{-2, 0}, {2, 0}, {0, -2}, {0, 2}, {-2, -2}, {2, -2}, {-2, 2}, {2, 2}};
    for (const auto& o : offsets) newText(parent, title, 240 + o[0], 128 + o[1], font, 64, Color{60, 20, 0, 255});
    newText(parent, title, 240, 128, font, 64, gold);

    Rect* rule = parent.emplace<Rect>(220.f, 2.f, Color{255, 214, 120, 180});
    rule->x = 240;
    rule->y = 178;
    newText(parent, "Quellaro Engine " + version, 240, 196, font, 14, Color{235, 230, 255, 230});
}

}  // namespace qe
