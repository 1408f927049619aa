#include "game/slot_rules/game_modes.h"

#include <gtest/gtest.h>

namespace game::slot_rules {
namespace {

TEST(GameModes, NamesRoundTrip) {
    for (Mode m : {Mode::Regular, Mode::Bonus, Mode::Scatter}) EXPECT_EQ(modeOfName(modeName(m)), m);
    EXPECT_EQ(modeName(Mode::Bonus), "bonus");
    EXPECT_FALSE(modeOfName("Bonus"));
    EXPECT_FALSE(modeOfName(""));
}

TEST(GameModes, StackGrowsOnlyWithANewFeatureAndKeepsRegular) {
    ModeStack s;
    EXPECT_TRUE(s.isRegular());
    EXPECT_EQ(s.second(), Mode::Regular);
    EXPECT_FALSE(s.pushWon(Mode::Regular));
    EXPECT_TRUE(s.pushWon(Mode::Bonus));
    // A bonus won during bonus spins keeps the stack as it is.
    EXPECT_FALSE(s.pushWon(Mode::Bonus));
    EXPECT_EQ(s.size(), 2u);
    // A scatter won on a bonus spin goes on top; the bonus stays under it.
    EXPECT_TRUE(s.pushWon(Mode::Scatter));
    EXPECT_EQ(s.current(), Mode::Scatter);
    EXPECT_EQ(s.second(), Mode::Bonus);
    s.pop();
    EXPECT_TRUE(s.is(Mode::Bonus));
    s.pop();
    s.pop();  // never below regular
    EXPECT_TRUE(s.isRegular());
    EXPECT_EQ(s.current(), Mode::Regular);
}

}  // namespace
}  // namespace game::slot_rules
