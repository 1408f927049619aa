/*
 * Turns a world's list of cities into positions and times in one pass from left to right, then
 * makes a second pass that times the first lobby's unlock show. The running offset, the dots'
 * height and direction and the previous card's right edge carry over from card to card, so a
 * change to one card can shift those after it. The second pass needs the finished card positions
 * of the first.
 */
#include "game/lobby/rules/map_layout.h"

#include <algorithm>

namespace game::lobby {

namespace {

int required(const appinfo::LevelEntry& city) { return std::max(0, city.levelInfo.required); }
int amount(const appinfo::LevelEntry& city) { return std::max(0, city.levelInfo.amount); }

// Dots stand 14 apart though each is 28 wide; with art 200 wide, dots 1 and 2 start at x = 55 and
// 69.
float dotX(const appinfo::LevelEntry& city, int i) {
    return static_cast<float>(city.slot_image.bottomLayer.fileWidth / 2 + (i - 1) * 14 - 45);
}

}  // namespace

CardExtent cardExtent(const appinfo::LevelEntry& city) {
    const auto& art = city.slot_image;
    const float half = static_cast<float>(art.bottomLayer.fileWidth / 2);
    CardExtent e{std::min(-half, -100.0f), std::max(half, 100.0f)};
    const float topHalf = static_cast<float>(std::max(art.locked.fileWidth, art.unlocked.fileWidth) / 2);
    e.left = std::min(e.left, static_cast<float>(art.lockedX) - topHalf);
    e.right = std::max(e.right, static_cast<float>(art.lockedX) + topHalf);
    e.left = std::min(e.left, -53.5f);
    e.right = std::max(e.right, 53.5f);
    for (int i = 1; i <= amount(city); ++i) {
        e.left = std::min(e.left, dotX(city, i));
        e.right = std::max(e.right, dotX(city, i) + kDotSize);
    }
    return e;
}

MapLayout layoutMap(const appinfo::WorldEntry& world, int level) {
    MapLayout out;
    const auto& levels = world.levels;
    float offset = world.previous_world ? 160.0f : 0.0f;
    const int firstRequired = levels.empty() ? 0 : required(levels.front());
    const float centre = levels.empty() ? 0.0f : static_cast<float>(levels.front().slot_image.bottomLayer.fileHeight / 2);
    float dotY = centre - 7, step = 16;
    float prevRight = 0;  // right edge of the last card's art

    for (std::size_t k = 0; k < levels.size(); ++k) {
        const appinfo::LevelEntry& city = levels[k];
        const int req = required(city);
        CardPlace card;
        offset += static_cast<float>(city.slot_image.bottomLayer.fileWidth / 2 + 10);
        for (int i = 1; i <= amount(city); ++i) {
            DotPlace dot;
            dot.level = req + i;
            dot.x = dotX(city, i);
            dot.y = dotY;
            dot.lit = dot.level < level;
            // With the first city at 0, dot 1 of a second city requiring 5 waits 5 * 225 + 2 *
            // 1500 = 4125 ms.
            dot.delayMs = (req - firstRequired + i - 1) * 225.0 + static_cast<double>(k + 1) * 1500;
            // Only the first dot at the player's level gets the arrow, should the ranges of two
            // cities overlap.
            if (dot.level == level && !out.arrow)
                out.arrow = ArrowPlace{k, dot.x + kDotSize / 2, dot.y + kDotSize / 2 - 32, dot.delayMs};
            card.dots.push_back(dot);
            dotY += step;
            // Relative to the centre the dots run -7, 9, 25, 41, then back through 25, 9 and -7 to
            // -23, where the step turns again; the wave goes on across cards.
            if (dotY > centre + 38 || dotY < centre - 10) step = -step;
        }
        card.x = offset - 160;
        // Cards never cover each other, whatever the art's size and the number of dots.
        const float half = static_cast<float>(city.slot_image.bottomLayer.fileWidth / 2);
        if (k > 0) card.x = std::max(card.x, prevRight + half + kCardGap);
        prevRight = card.x + half;
        const CardExtent extent = cardExtent(city);
        offset = card.x + (extent.right - extent.left) - 50;
        out.cards.push_back(std::move(card));
    }

    // The unlock show of the first lobby, for every card whose level is reached.
    for (std::size_t k = 0; k < levels.size(); ++k) {
        if (required(levels[k]) > level) continue;
        CardPlace& card = out.cards[k];
        if (k == 0) {
            card.unlockAtMs = 500;
            card.scrollTo = world.previous_world ? -160.0f : 0.0f;
        } else {
            const auto& prev = levels[k - 1];
            // With the first city at 0, a previous city requiring 0 with 5 dots gives 5 * 400 +
            // 200 = 2200 ms, and the map scrolls at 1900.
            card.unlockAtMs = (required(prev) - firstRequired + amount(prev)) * 400.0 + 200;
            card.scrollTo = -(out.cards[k - 1].x + 306);
        }
        card.unlockAtMs = std::max(card.unlockAtMs, 300.0);  // never before the map is up
        card.scrollAtMs = card.unlockAtMs - 300;
    }
    out.nextSignX = levels.empty() ? offset - 155 : std::max(offset - 155, prevRight + kCardGap);
    out.width = out.nextSignX + static_cast<float>(std::max(155.0, world.next_world ? world.next_world->image.fileWidth : 0.0));
    return out;
}

}  // namespace game::lobby
