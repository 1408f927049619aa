#include "content/data/return_estimator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/data/reel_model.h"

namespace content::data {
namespace {

using nlohmann::json;

// A machine with one payline along the top row; symbols A (1), B (2), wild (3), bonus (4).
json lineMachine() {
    return {{"machineOptions", {{"rowsAmount", 3}}},
            {"pics",
             {{{"filename", "a"}, {"index", 1}, {"size", 1}},
              {{"filename", "b"}, {"index", 2}, {"size", 1}},
              {{"filename", "wild"}, {"index", 9}, {"size", 1}},
              {{"filename", "bonus"}, {"index", 4}, {"size", 1}}}},
            {"odds", {{"references", {0}}, {"values", {{"0", {1, 2}}}}}},
            {"lines", {{1, 1, 1, 1, 1}}},
            {"pays",
             {{"1.1.1.", 1}, {"1.1.1.1.", 10}, {"1.1.1.1.1.", 100},
              {"2.2.2.", 2}, {"2.2.2.2.", 20}, {"2.2.2.2.2.", 200},
              {"9.9.9.", 3}, {"9.9.9.9.", 30}, {"9.9.9.9.9.", 300}}}};
}

TEST(ReelModelLinePays, WildReplacementAndRuns) {
    const ReelModel reels(lineMachine());
    const int A = 0, B = 1, W = 2, X = 3;  // X: bonus
    struct Case {
        std::vector<int> row;
        double pays;
        bool five;
    };
    const std::vector<Case> cases = {
        {{A, W, A, B, B}, 1, false},    // three A
        {{W, W, W, A, A}, 100, true},   // the wilds become A: five A
        {{W, A, W, A, B}, 10, false},   // four A
        {{A, W, B, B, B}, 0, false},    // the wild takes A, which doesn't match B
        {{W, X, A, A, A}, 0, false},    // a bonus symbol breaks the run
        {{W, W, W, W, W}, 300, true},   // five wilds pay the wild's own key
        {{B, B, B, B, A}, 20, false},
        {{A, A, B, B, B}, 0, false},
    };
    for (const auto& c : cases) {
        ReelModel::Window w{};
        for (auto& col : w) col.fill(B);
        for (int col = 0; col < 5; ++col) w[col][0] = c.row[col];
        bool five = false;
        EXPECT_DOUBLE_EQ(reels.linePays(w, &five), c.pays) << "row " << c.row[0] << c.row[1] << c.row[2] << c.row[3] << c.row[4];
        EXPECT_EQ(five, c.five);
    }
}

TEST(ReelModelDrawing, SpecialSymbolsKeepTheirDistanceInAColumn) {
    // Only bonus symbols and one filler: the spacing rule must still hold.
    json def = lineMachine();
    def["odds"] = {{"references", {0, 50}}, {"values", {{"0", {1}}, {"50", {4}}}}};
    ReelModel reels(def);
    common::Rng rng(5);
    for (int i = 0; i < 2000; ++i) {
        ReelModel::Window w{};
        reels.spin(rng, ReelModel::DrawMode::Regular, w);
        for (int c = 0; c < 5; ++c) {
            int bonuses = 0;
            for (int r = 0; r < 3; ++r) bonuses += w[c][r] == reels.bonus();
            ASSERT_LE(bonuses, 1) << "two bonus symbols within three cells of column " << c;
        }
    }
}

TEST(BonusPrizes, ScatterPickWithThreeScattersMatchesItsStages) {
    // Four boxes: stage 1 no wrong box, stage 2 one, stages 3-4 two, 5-6 three, then over.
    EXPECT_NEAR(scatterPickValue(3), 2.5 + 3 + 1.6875 + 1.125 + 0.234375 + 0.0703125, 1e-12);
    EXPECT_GT(scatterPickValue(4), scatterPickValue(3));
}

TEST(BonusPrizes, WheelAndGamesFollowTheirPrizeRules) {
    json def = {{"modes", {{"bonus", {{"type", "pariswheel"}}}, {"bonusTable", json::object()}}}};
    // Bet 10: the twenty regular values sum to 3080; two busts and one jackpot of 500 replace
    // three of them on average.
    EXPECT_NEAR(bonusGameValue(def, 3, 1), (3080 * 17.0 / 20 + 500) / 20 / 10, 1e-9);

    def["modes"]["bonus"]["type"] = "valuexmultiplier";
    def["modes"]["bonusTable"] = {{"values", {1, 3}}, {"multipliers", {2, 4}}};
    EXPECT_DOUBLE_EQ(bonusGameValue(def, 4, 5), 2.0 * 2 * 3.0 * 5);  // mean value x (hits-2) x mean mult x level

    def["modes"]["bonus"]["type"] = "highlow";
    def["modes"]["bonusTable"] = {{"values", {1, 1}}};
    EXPECT_DOUBLE_EQ(bonusGameValue(def, 3, 1), 1.0);  // every outcome pays one bet
    def["modes"]["bonusTable"] = {{"values", {0, 8}}};
    // One guess from a uniform first digit, always on the likelier side.
    double right = 0;
    for (int p = 1; p <= 9; ++p) right += std::max(9 - p, p - 1) / 8.0;
    EXPECT_NEAR(bonusGameValue(def, 3, 1), 8 * right / 9, 1e-12);

    def["modes"]["bonus"]["type"] = "lasvegas";
    def["modes"]["bonusTable"] = {{"values", {4, 4, 4, 4}}, {"bustAmount", {1, 1}}};
    // Three prizes left, each opened before the bust with chance 1/2: 6 bets.
    EXPECT_DOUBLE_EQ(bonusGameValue(def, 3, 1), 6.0);

    def["modes"]["bonus"]["type"] = "sticking wilds";
    EXPECT_EQ(bonusGameValue(def, 3, 1), 0);
}

TEST(ReturnEstimate, SameSeedSameFiguresAndAllPaysScaleTheLines) {
    json def = lineMachine();
    const auto a = estimateReturn(def, 11, 5000);
    const auto b = estimateReturn(def, 11, 5000);
    EXPECT_EQ(a.total, b.total);
    EXPECT_GT(a.lines, 0);
    for (auto& [key, value] : def["pays"].items()) value = value.get<double>() * 2;
    const auto c = estimateReturn(def, 11, 5000);
    EXPECT_NEAR(c.lines, 2 * a.lines, 1e-9);
}

}  // namespace
}  // namespace content::data
