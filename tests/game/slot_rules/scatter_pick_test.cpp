/*
 * Checks the boxes of single scatter pick stages, then the payout of whole games. The tests pass 3
 * scatters and 12 other cells, so cells 0 to 2 are the scatters and a box from cell 3 on was drawn
 * from the others. Each test seeds its own Rng, so none depends on the draws of another.
 */
#include "game/slot_rules/scatter_pick.h"

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

namespace game::slot_rules {
namespace {

TEST(ScatterPick, StagesOfAThreeScatterGame) {
    Rng rng(7);
    const int wrongByStage[kScatterStages] = {0, 1, 2, 2, 3, 3, 4, 4, 4, 4};
    for (int stage = 1; stage <= kScatterStages; ++stage) {
        const auto boxes = scatterStageBoxes(stage, 3, 12, 100, rng);
        // The three scatters and one added cell make four boxes at every stage; only the share of
        // wrong ones changes.
        ASSERT_EQ(boxes.size(), 4u);
        std::set<int> cells;
        int wrong = 0;
        std::vector<double> values;
        for (const auto& b : boxes) {
            cells.insert(b.cell);
            if (b.wrong) {
                ++wrong;
                EXPECT_EQ(b.value, 0);
            } else {
                // From stage 7 on all four boxes are wrong, so this list stays empty and the value
                // check below has nothing to compare.
                values.push_back(b.value);
            }
        }
        EXPECT_EQ(cells.size(), 4u) << "a cell is a box once";
        for (int s = 0; s < 3; ++s) EXPECT_TRUE(cells.count(s)) << "every scatter is a box";
        EXPECT_EQ(wrong, wrongByStage[stage - 1]) << stage;
        // The wrong boxes come first in shuffled order; the others are worth j x bet x stage.
        for (size_t k = 0; k < boxes.size(); ++k) EXPECT_EQ(boxes[k].wrong, static_cast<int>(k) < wrong);
        for (size_t j = 0; j < values.size(); ++j) EXPECT_EQ(values[j], (j + 1) * 100.0 * stage);
    }
    // Stage 2, bet 100, one wrong box: 200, 400, 600.
    const auto stage2 = scatterStageBoxes(2, 3, 12, 100, rng);
    // Index 0 is the stage's one wrong box, so the values start at index 1.
    EXPECT_EQ(stage2[1].value, 200);
    EXPECT_EQ(stage2[2].value, 400);
    EXPECT_EQ(stage2[3].value, 600);
}

TEST(ScatterPick, BoxesAreDrawnUniformly) {
    // Which candidate joins, and where each box lands after the shuffle, are uniform.
    Rng rng(11);
    constexpr int kGames = 20000;
    std::array<int, 12> chosen{};
    std::array<int, 4> scatterFirst{};
    for (int g = 0; g < kGames; ++g) {
        const auto boxes = scatterStageBoxes(1, 3, 12, 10, rng);
        for (const auto& b : boxes)
            if (b.cell >= 3) ++chosen[static_cast<size_t>(b.cell - 3)];
        for (size_t k = 0; k < boxes.size(); ++k)
            if (boxes[k].cell == 0) ++scatterFirst[k];
    }
    // One candidate joins per game, so each of the 12 expects about 1667 hits and may be off by
    // 200. Cell 0 expects 5000 in each of the four places, within 300. Both margins are close to
    // five standard deviations.
    for (int c : chosen) EXPECT_NEAR(c, kGames / 12.0, 0.12 * kGames / 12.0);
    for (int c : scatterFirst) EXPECT_NEAR(c, kGames / 4.0, 0.06 * kGames / 4.0);
}

TEST(ScatterPick, AThreeScatterGameEndsByStageSevenAndPaysWholeCoins) {
    Rng rng(3);
    // The best game is held against the sum of the top boxes, 4 + 6 + 6 + 8 + 5 + 6 = 35 bets,
    // which is 1750 at bet 50.
    double most = 0;
    for (int g = 0; g < 2000; ++g) {
        const double won = playScatterPick(3, 12, 50, rng);
        EXPECT_EQ(won, std::floor(won));
        most = std::max(most, won);
    }
    // Stages 1-6 pay at most their top box: (4 + 3 + 2 + 2 + 1 + 1) boxes' worth.
    EXPECT_LE(most, 50.0 * (4 * 1 + 3 * 2 + 2 * 3 + 2 * 4 + 1 * 5 + 1 * 6));
    // Games that all paid nothing would also stay under the limit, so at least one must win.
    EXPECT_GT(most, 0);
}

}  // namespace
}  // namespace game::slot_rules
