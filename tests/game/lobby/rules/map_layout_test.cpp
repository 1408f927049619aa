#include "game/lobby/rules/map_layout.h"

#include <gtest/gtest.h>

namespace game::lobby {
namespace {

appinfo::LevelEntry card(int required, int amount, double width = 200, double height = 200) {
    appinfo::LevelEntry e;
    e.city = "C" + std::to_string(required);
    e.levelInfo = {required, amount};
    e.activated = true;
    e.slot_image.bottomLayer = {"bottom.png", width, height};
    e.slot_image.locked = {"locked.png", 160, 40};
    e.slot_image.unlocked = {"unlocked.png", 160, 40};
    e.slot_image.lockedY = 170;
    return e;
}

appinfo::WorldEntry worldOf(std::vector<appinfo::LevelEntry> levels, bool previous = false) {
    appinfo::WorldEntry w;
    w.world = "W";
    w.levels = std::move(levels);
    if (previous) w.previous_world = appinfo::PagingSign{};
    w.next_world = appinfo::PagingSign{{"next.png", 150, 200}, {}, 0, 0};
    return w;
}

TEST(MapLayout, WorkedTimingOfTheFirstLobby) {
    // First city required 0 with five dots, second required 5, the player at level 8.
    const MapLayout m = layoutMap(worldOf({card(0, 5), card(5, 5)}), 8);
    ASSERT_EQ(m.cards.size(), 2u);
    EXPECT_EQ(m.cards[0].unlockAtMs, 500);
    EXPECT_EQ(m.cards[0].scrollAtMs, 200);
    EXPECT_EQ(m.cards[0].scrollTo, 0);
    EXPECT_EQ(m.cards[1].unlockAtMs, 2200);
    EXPECT_EQ(m.cards[1].scrollAtMs, 1900);
    EXPECT_EQ(m.cards[1].scrollTo, -(m.cards[0].x + 306));
    const double first[] = {1500, 1725, 1950, 2175, 2400};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(m.cards[0].dots[i].delayMs, first[i]);
        EXPECT_TRUE(m.cards[0].dots[i].lit);
        EXPECT_EQ(m.cards[0].dots[i].level, i + 1);
    }
    EXPECT_EQ(m.cards[1].dots[0].delayMs, 4125);
    EXPECT_EQ(m.cards[1].dots[1].delayMs, 4350);
    EXPECT_FALSE(m.cards[1].dots[2].lit) << "the player's own level stays unlit";
    ASSERT_TRUE(m.arrow);
    EXPECT_EQ(m.arrow->card, 1u);
    EXPECT_EQ(m.arrow->delayMs + 60, 4635) << "the arrow drops";
    EXPECT_EQ(m.arrow->delayMs + 475, 5050) << "and tings";
    const DotPlace& at = m.cards[1].dots[2];
    EXPECT_EQ(m.arrow->x, at.x + 14);
    EXPECT_EQ(m.arrow->y, at.y + 14 - 32);
}

TEST(MapLayout, CardsDotsAndTheZigzagTrail) {
    const MapLayout m = layoutMap(worldOf({card(1, 4), card(5, 6)}), 3);
    // Without a previous-world sign the row starts at offset 0: the first centre is 110 - 160.
    EXPECT_EQ(m.cards[0].x, -50);
    // Its extent less 50, plus 110 - 160, would put the next card over this one: it moves right
    // until the two arts are 16 points apart.
    const CardExtent e = cardExtent(card(1, 4));
    EXPECT_LT(m.cards[0].x + (e.right - e.left) - 50 + 110 - 160, m.cards[0].x + 200 + 16);
    EXPECT_EQ(m.cards[1].x, m.cards[0].x + 200 + 16);
    // Narrow art with many dots keeps the spacing of its extent.
    const MapLayout wide = layoutMap(worldOf({card(1, 20, 100), card(21, 2, 100)}), 3);
    const CardExtent we = cardExtent(card(1, 20, 100));
    EXPECT_EQ(wide.cards[1].x, wide.cards[0].x + (we.right - we.left) - 50 + 60 - 160);
    // Dots step along x by 14 from half the art's width - 45.
    EXPECT_EQ(m.cards[0].dots[0].x, 55);
    EXPECT_EQ(m.cards[0].dots[3].x, 55 + 42);
    // The trail: 93, 109, 125, 141, 157 (past 138: turns), 141, 125, 109, 93, 77 (below 90: turns).
    std::vector<float> ys;
    for (const auto& c : m.cards)
        for (const auto& d : c.dots) ys.push_back(d.y);
    EXPECT_EQ(ys, (std::vector<float>{93, 109, 125, 141, 125, 109, 93, 77, 93, 109}));
    // Lit below the level, the arrow on level 3 of the first card; only the first card unlocks.
    EXPECT_TRUE(m.cards[0].dots[0].lit);
    EXPECT_FALSE(m.cards[0].dots[1].lit);
    ASSERT_TRUE(m.arrow);
    EXPECT_EQ(m.arrow->card, 0u);
    EXPECT_EQ(m.cards[0].unlockAtMs, 500);
    EXPECT_EQ(m.cards[1].unlockAtMs, -1);
    // The next sign would start at the offset less 155, over the last card: it keeps clear of it.
    EXPECT_EQ(m.nextSignX, m.cards[1].x + 100 + 16);
}

TEST(MapLayout, NoArrowWithoutADotForTheLevelAndAPreviousSignShiftsTheRow) {
    // Level 5 is a card's own `required`: no dot stands for it.
    const MapLayout m = layoutMap(worldOf({card(1, 3), card(5, 3)}, true), 5);
    EXPECT_FALSE(m.arrow);
    EXPECT_EQ(m.cards[0].x, 160 + 110 - 160);
    EXPECT_EQ(m.cards[0].scrollTo, -160);
}

TEST(MapLayout, BrokenNumbersStayUsable) {
    // A negative `required` counts as 0; an empty world has no cards and no arrow.
    const MapLayout m = layoutMap(worldOf({card(-7, 2), card(3, 2)}), 1);
    EXPECT_EQ(m.cards[0].dots[0].level, 1);
    EXPECT_GE(m.cards[0].unlockAtMs, 300);
    EXPECT_GE(m.cards[1].unlockAtMs, -1);
    const MapLayout empty = layoutMap(worldOf({}), 4);
    EXPECT_TRUE(empty.cards.empty());
    EXPECT_FALSE(empty.arrow);
}

}  // namespace
}  // namespace game::lobby
