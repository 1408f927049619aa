#pragma once
// Where the world map puts its cards, level dots and you-are-here arrow, and the timing of the
// first lobby's unlock show. Positions are points of the map row (card centres on its x axis,
// dots in the card's own space: the card art hangs from (0, 0) by its top centre).
#include <optional>
#include <vector>

#include "game/core/appinfo/app_info.h"

namespace game::lobby {

struct DotPlace {
    int level = 0;       // the level the dot stands for
    float x = 0, y = 0;  // top-left of the 28 x 28 dot, in the card's space
    bool lit = false;    // below the player's level
    double delayMs = 0;  // first lobby: when it lights (lit dots and the arrow's dot)
};

struct CardPlace {
    float x = 0;  // centre of the card in the map row
    std::vector<DotPlace> dots;
    double unlockAtMs = -1;   // first lobby: D of its unlock show, -1 when it stays locked
    double scrollAtMs = -1;   // first lobby: when the map scrolls to it
    float scrollTo = 0;       // the content offset it scrolls to (<= 0)
};

struct ArrowPlace {
    std::size_t card = 0;  // index of the card holding the dot
    float x = 0, y = 0;    // top-centre of the arrow, in the card's space
    double delayMs = 0;    // the dot's delay on the first lobby
};

struct MapLayout {
    std::vector<CardPlace> cards;
    std::optional<ArrowPlace> arrow;  // absent when no dot stands for the player's level
    float nextSignX = 0;              // left edge of the next-world sign
    float width = 0;                  // right end of the row (the next sign's left edge + 155)
};

// The horizontal extent of a card's group around its centre, given its art (for the layout's
// offset): the art, the 200-point frame, the top layer, the reflection and its dots.
struct CardExtent {
    float left = 0, right = 0;
};
[[nodiscard]] CardExtent cardExtent(const appinfo::LevelEntry& city);

// The whole row for `world` at player level `level`: the offset grows by half the art's width
// plus 10, the card's centre lies 160 before it, and the offset moves on to that centre plus the
// card's extent less 50; a card whose art would cover the previous one's moves right until they
// are kCardGap apart. Entries with a negative `required` count as 0 (the caller logs them).
[[nodiscard]] MapLayout layoutMap(const appinfo::WorldEntry& world, int level);

// Dot sizes and the arrow's size (for the scene); the least gap between two cards' art.
inline constexpr float kDotSize = 28, kLitDotSize = 14, kArrowWidth = 16, kArrowHeight = 21, kCardGap = 16;

}  // namespace game::lobby
