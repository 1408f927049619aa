#include "game/slot_rules/held_wilds.h"

#include <gtest/gtest.h>

namespace game::slot_rules {
namespace {

TEST(HeldWilds, AdmitHoldsNewWildsAndHidesCellsBehindThem) {
    HeldWilds h;
    struct Case {
        int column;
        double top;
        int shownIndex;
        bool wild;
        HeldEntry expected;
    };
    const Case cases[] = {
        {1, 76, 4, false, HeldEntry::Normal},
        {1, 152, 3, true, HeldEntry::NewlyHeld},  // spin 2: a wild lands and is held
        {1, 152, 3, true, HeldEntry::Held},       // spin 3: the same cell is the old held wild
        {1, 152, 7, false, HeldEntry::Behind},    // a cell that came to rest behind it
        {1, 152, 8, true, HeldEntry::Behind},     // even a wild behind it gives no entry
        {2, 152, 3, true, HeldEntry::NewlyHeld},  // columns are apart
    };
    for (const Case& c : cases) EXPECT_EQ(h.admit(c.column, c.top, c.shownIndex, c.wild), c.expected) << c.column << "/" << c.top;
    EXPECT_EQ(h.count(), 2u);
    EXPECT_TRUE(h.holdsIndex(1, 3));
    EXPECT_FALSE(h.holdsIndex(1, 7));
    ASSERT_NE(h.at(2, 152), nullptr);
    EXPECT_EQ(h.at(2, 152)->index, 3);
    h.clear();
    EXPECT_TRUE(h.empty());
    EXPECT_EQ(h.at(1, 152), nullptr);
    EXPECT_EQ(h.admit(1, 152, 9, false), HeldEntry::Normal);
}

TEST(HeldWilds, RenumberingOneColumnLeavesTheOthersAlone) {
    HeldWilds h;
    h.hold(1, 5, 0);
    h.hold(1, 7, 152);
    h.hold(2, 5, 76);
    // Column 1 removes its lowest cell: its held wilds move down one index, tops unchanged.
    h.afterRemoval(1, 1);
    EXPECT_TRUE(h.holdsIndex(1, 4));
    EXPECT_TRUE(h.holdsIndex(1, 6));
    EXPECT_FALSE(h.holdsIndex(1, 7));
    EXPECT_EQ(h.at(1, 152)->index, 6);
    EXPECT_EQ(h.at(1, 0)->index, 4);
    EXPECT_TRUE(h.holdsIndex(2, 5));
    EXPECT_EQ(h.at(2, 76)->index, 5);
    // A removal above a held wild keeps its index; one at it drops it.
    h.afterRemoval(2, 9);
    EXPECT_TRUE(h.holdsIndex(2, 5));
    h.afterRemoval(2, 5);
    EXPECT_FALSE(h.holdsIndex(2, 5));
    EXPECT_EQ(h.at(2, 76), nullptr);
    EXPECT_EQ(h.count(), 2u);
    // Removing from a column without held wilds changes nothing.
    h.afterRemoval(3, 1);
    EXPECT_EQ(h.count(), 2u);
    const HeldWild again[] = {{2, 0}};
    h.rebuildColumn(1, again);
    EXPECT_EQ(h.inColumn(1).size(), 1u);
    EXPECT_EQ(h.wildsRefByY().at(1).at(0).index, 2);
}

}  // namespace
}  // namespace game::slot_rules
