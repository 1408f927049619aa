// The words of a round in the history panel.
#include "game/slot/history/history_text.h"

#include <gtest/gtest.h>

namespace game::slot::history_panel {
namespace {

TEST(HistoryText, ARoundReadsInWords) {
    history::Round r;
    r.bet = 1500;
    r.coinsBefore = 12000;
    r.coinsAfter = 10500;
    EXPECT_EQ(lineWinsText(r), "No line win");
    EXPECT_EQ(betText(r), "BET 1,500");
    EXPECT_EQ(coinsText(r), "Coins 12,000 > 10,500");
    // The net is coins after less coins before: 10,500 - 12,000 = -1,500.
    EXPECT_EQ(netText(r), "-1,500");
    EXPECT_EQ(featureText(r), "");

    r.lineWins = {{3, 4, "cherry", 20}};
    EXPECT_EQ(lineWinsText(r), "Line 3: 4 x CHERRY pays 20");
    r.lineWins = {{3, 4, "cherry", 20}, {7, 3, "bell", 5}, {9, 3, "bell", 5}, {12, 5, "seven", 2.5}};
    r.lineTotal = 32.5;
    // Two wins are spelled out and the other two counted; 20 + 5 + 5 + 2.5 gives the 32.50.
    EXPECT_EQ(lineWinsText(r), "Line 3: 4 x CHERRY pays 20   Line 7: 3 x BELL pays 5   +2 more, 32.50 in all")
        << "more than two would not fit a row";

    r.feature = "bonus";
    r.featureAmount = 3;
    EXPECT_EQ(featureText(r), "Bonus won (3 symbols)") << "while it runs";
    r.featureWin = 2500;
    EXPECT_EQ(featureText(r), "Bonus won (3 symbols), paid 2,500");
    r.coinsAfter = 14500;
    // 14,500 - 12,000: a gain carries its plus sign, while an unchanged balance reads as a bare 0.
    EXPECT_EQ(netText(r), "+2,500");
    r.coinsAfter = r.coinsBefore;
    EXPECT_EQ(netText(r), "0");
    r.mode = "bonus";
    // The bet is still 1,500 here; the mode alone changes the words.
    EXPECT_EQ(betText(r), "FREE SPIN");
}

}  // namespace
}  // namespace game::slot::history_panel
