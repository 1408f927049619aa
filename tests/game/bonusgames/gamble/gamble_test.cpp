/*
 * The kind "highLow" gives no game, even for a positive stake.
 */
#include "game/bonusgames/gamble/gamble.h"

#include <gtest/gtest.h>

TEST(Gamble, HighLowOpensNothing) { EXPECT_EQ(game::gamble::makeDouble("highLow", "double", 10), nullptr); }
