/*
 * Checks line wins, feature counts and win shows against small tables of expected results. The
 * line tests fill a Window by column and row, both counted from 1, and pass it with a bet to a
 * LineEvaluator built on the fixture's definition. A win's pay is its pay-table value times that
 * bet. The last test draws random windows instead and holds lineMultiple against evaluate.
 */
#include "game/slot_rules/line_evaluator.h"

#include <gtest/gtest.h>

#include "game/slot_rules/symbol_draw.h"
#include "tests/game/slot_rules/fixture.h"

namespace game::slot_rules {
namespace {

using nlohmann::json;
using namespace test;

constexpr int A = Cherry;  // index 1: 3 -> 5, 4 -> 10, 5 -> 20
constexpr int B = Lemon;   // index 2
// A window holds positions in `pics`, but pay keys are made of the symbols' own index: Wild is
// position 5 and appears in a key as 9.
constexpr int W = Wild;    // index 9: five wilds -> 200

// A window whose middle row holds `middle` and whose other rows can't win or count.
Window middleRow(std::array<int, 5> middle) {
    Window w;
    w.rows = 3;
    for (int c = 1; c <= 5; ++c) {
        // Bell and Seven alternate along both outer rows, so no two neighbours there are equal and
        // a straight line through either row can't reach a run of three.
        w.set(c, 1, c % 2 ? Bell : Seven);
        w.set(c, 2, middle[static_cast<size_t>(c - 1)]);
        w.set(c, 3, c % 2 ? Seven : Bell);
    }
    return w;
}

SlotDefinition middleLineOnly() {
    // With row 2 in all five columns as the sole line, a case has one win at most, and no slanted
    // line can add another through the filler rows.
    auto r = loadDefinition(with(parisJson(), "/lines", json::array({json::array({2, 2, 2, 2, 2})})));
    EXPECT_TRUE(r.ok());
    return *r.definition;
}

TEST(LineEvaluator, WildsAndRunsFromTheLeft) {
    struct Case {
        const char* name;
        std::array<int, 5> middle;
        int count;  // 0: the line pays nothing
        const char* key;
        double value;
    };
    // A key repeats the winning symbol's index and a dot for each cell of the run. In wild A wild
    // A B the first wild takes the A on its right, the next one continues the run, and B ends it:
    // 1.1.1.1., value 10. In A wild B B B the wild counts as A, so the run is two long and the B
    // cells can't start another.
    const Case cases[] = {
        {"A wild A B B pays three A", {A, W, A, B, B}, 3, "1.1.1.", 5},
        {"wild wild wild A A pays five A", {W, W, W, A, A}, 5, "1.1.1.1.1.", 20},
        {"wild A wild A B pays four A", {W, A, W, A, B}, 4, "1.1.1.1.", 10},
        {"A wild B B B pays nothing", {A, W, B, B, B}, 0, "", 0},
        {"wild bonus pays nothing", {W, Bonus, A, A, A}, 0, "", 0},
        {"a scatter breaks the run", {A, A, Scatter, A, A}, 0, "", 0},
        {"a ruby breaks the run", {A, Ruby, A, A, A}, 0, "", 0},
        {"ruby first pays nothing", {Ruby, W, W, W, W}, 0, "", 0},
        {"wild wild bonus pays nothing", {W, W, Bonus, A, A}, 0, "", 0},
        {"five wilds pay the wild's own key", {W, W, W, W, W}, 5, "9.9.9.9.9.", 200},
        {"four wilds and A pay five A", {W, W, W, W, A}, 5, "1.1.1.1.1.", 20},
        {"a wild takes the symbol on its left", {B, B, B, W, A}, 4, "2.2.2.2.", 10},
        {"trailing wilds extend the run", {A, A, W, W, W}, 5, "1.1.1.1.1.", 20},
        {"two of a kind pay nothing", {A, A, B, B, B}, 0, "", 0},
        {"three from the left only", {B, A, A, A, A}, 0, "", 0},
        {"a run stops at a different symbol", {A, A, A, B, A}, 3, "1.1.1.", 5},
    };
    const SlotDefinition d = middleLineOnly();
    const LineEvaluator ev(d);
    for (const Case& c : cases) {
        const Evaluation e = ev.evaluate(middleRow(c.middle), 100);
        if (c.count == 0) {
            EXPECT_TRUE(e.lineWins.empty()) << c.name;
            EXPECT_EQ(e.lineTotal, 0) << c.name;
            continue;
        }
        // This has to be an ASSERT: the next line reads lineWins[0], which an empty list doesn't
        // have.
        ASSERT_EQ(e.lineWins.size(), 1u) << c.name;
        const LineWin& win = e.lineWins[0];
        EXPECT_EQ(win.count, c.count) << c.name;
        EXPECT_EQ(ev.paysStr(win), c.key) << c.name;
        EXPECT_DOUBLE_EQ(win.value, c.value) << c.name;
        EXPECT_DOUBLE_EQ(win.pay, c.value * 100) << c.name;
        EXPECT_DOUBLE_EQ(e.lineTotal, c.value * 100) << c.name;
        EXPECT_EQ(e.fiveInARow, c.count == 5) << c.name;
        // The picture is named after the row the line crosses in each column, here row 2 five
        // times.
        EXPECT_EQ(ev.img(win.line), "lines/22222.png") << c.name;
    }
}

TEST(LineEvaluator, LineWinsAreSortedByValueAndNameTheirCells) {
    const SlotDefinition d = paris();
    const LineEvaluator ev(d);
    Window w;
    w.rows = 3;
    // Top row: five sevens (value 100); middle: three cherries (5); bottom: three bells (8).
    const std::array<int, 5> top{Seven, Seven, Seven, Seven, Seven};
    const std::array<int, 5> mid{A, A, A, Bell, B};
    const std::array<int, 5> bottom{Bell, Bell, Bell, B, A};
    for (int c = 1; c <= 5; ++c) {
        w.set(c, 1, top[static_cast<size_t>(c - 1)]);
        w.set(c, 2, mid[static_cast<size_t>(c - 1)]);
        w.set(c, 3, bottom[static_cast<size_t>(c - 1)]);
    }
    // Wins are ordered by value, not by row: the bells of the bottom row (8) come before the
    // cherries of the middle row (5). The total is 113 x 10 = 1130.
    const Evaluation e = ev.evaluate(w, 10);
    ASSERT_EQ(e.lineWins.size(), 3u);
    EXPECT_EQ(ev.paysStr(e.lineWins[0]), "7.7.7.7.7.");
    EXPECT_EQ(ev.paysStr(e.lineWins[1]), "3.3.3.");
    EXPECT_EQ(ev.paysStr(e.lineWins[2]), "1.1.1.");
    EXPECT_DOUBLE_EQ(e.lineTotal, (100 + 8 + 5) * 10);
    EXPECT_TRUE(e.fiveInARow);
    EXPECT_EQ(e.lineWins[1].hasWonLines[0], 3);  // bottom row
    // The V line (1, 2, 3, 2, 1) through seven, cherry, bell: nothing.
    for (const auto& win : e.lineWins) EXPECT_NE(win.line, 3);

    // Highlight cells of a four-run on the V line.
    Window v = w;
    // The V line now reads Lemon, Lemon, Wild, Lemon, Cherry: the wild continues the run and the
    // cherry ends it at four.
    v.set(1, 1, B);
    v.set(2, 2, B);
    v.set(3, 3, W);
    v.set(4, 2, B);
    v.set(5, 1, A);
    const Evaluation ve = ev.evaluate(v, 10);
    // The list is ordered by value, so the V line's win is looked up by its line. The pointer
    // refers into ve.lineWins and is good only while ve is left unchanged.
    const LineWin* vWin = nullptr;
    for (const auto& win : ve.lineWins)
        if (win.line == 3) vWin = &win;
    ASSERT_NE(vWin, nullptr);
    EXPECT_EQ(vWin->count, 4);
    // Cells of a run are counted from 1. Cell 3 is the low point of the V in row 3, and cell 4 is
    // back up in row 2.
    EXPECT_EQ(ve.cell(*vWin, 3).column, 3);
    EXPECT_EQ(ve.cell(*vWin, 3).row, 3);
    EXPECT_EQ(ve.cell(*vWin, 4).row, 2);
}

TEST(LineEvaluator, TallSymbolsCountInEveryRowTheyCover) {
    const SlotDefinition d = paris();
    Window w;
    w.rows = 3;
    // Columns 4 and 5 hold no tower, so a tower run that starts in column 1 ends at three cells.
    for (int c = 1; c <= 5; ++c) {
        // Own symbols of the window cells, lowest first: row 3, row 2, row 1.
        const std::array<int, 3> own = c <= 3 ? std::array<int, 3>{Bell, Tower, Seven}
                                              : std::array<int, 3>{c == 4 ? A : B, c == 4 ? B : A, Bell};
        // The tower's own cell is in row 2, and being two rows tall it also covers row 3, in place
        // of the bell there. The coverage keeps the order of `own`, lowest first, so 3 - r maps
        // row 3 to index 0 and row 1 to index 2.
        const auto cov = tallCoverage(d, own);
        for (int r = 1; r <= 3; ++r) w.set(c, r, cov[static_cast<size_t>(3 - r)].type);
    }
    const Evaluation e = LineEvaluator(d).evaluate(w, 1);
    int towerLines = 0;
    for (const auto& win : e.lineWins) {
        if (win.symbol == Tower) {
            ++towerLines;
            EXPECT_EQ(win.count, 3);
            // For a straight line the first entry of hasWonLines is its row: 2 for the middle, 3
            // for the bottom.
            EXPECT_TRUE(win.hasWonLines[0] == 2 || win.hasWonLines[0] == 3);
        }
    }
    EXPECT_EQ(towerLines, 2);  // the middle and the bottom line
}

TEST(LineEvaluator, WindowFromSettledColumns) {
    const SlotDefinition d = paris();  // rows of 80 points, window tops 0 to 160
    std::vector<std::vector<PlacedCell>> columns(5);
    for (auto& col : columns) {
        // Lowest cell first, as a column keeps them: one below the window, three in it, two above.
        col = {{240, Bell}, {160, A}, {80, A}, {0, Seven}, {-80, W}, {-160, W}};
    }
    columns[4][1].type = B;  // column 5, bottom row
    // With rows of 80 points a top of 0 is row 1, 80 is row 2 and 160 is row 3. The bell at 240
    // and the wilds at -80 and -160 lie outside the window and must not reach it.
    const Window w = windowFromColumns(d, columns);
    EXPECT_EQ(w.rows, 3);
    for (int c = 1; c <= 5; ++c) {
        EXPECT_EQ(w.at(c, 1), Seven);
        EXPECT_EQ(w.at(c, 2), A);
    }
    EXPECT_EQ(w.at(5, 3), B);
    // The five cherries of the middle row (20) and the four of the bottom row (10) win too, but
    // the sevens, worth 100, are sorted to the front.
    const Evaluation e = LineEvaluator(d).evaluate(w, 10);
    ASSERT_FALSE(e.lineWins.empty());
    EXPECT_EQ(e.lineWins[0].count, 5);  // five sevens on the top line
    EXPECT_EQ(e.lineWins[0].hasWonLines[0], 1);

    // Fewer columns than five leave the rest empty, which matches nothing.
    const Window partial = windowFromColumns(d, std::span(columns).first(2));
    EXPECT_EQ(partial.at(3, 1), 0);
    EXPECT_TRUE(LineEvaluator(d).evaluate(partial, 10).lineWins.empty());
}

TEST(LineEvaluator, BonusAndScatterCounts) {
    const SlotDefinition d = paris();
    const LineEvaluator ev(d);
    Window w = middleRow({Bonus, A, Bonus, B, Bonus});
    w.set(2, 1, Scatter);
    w.set(4, 3, Scatter);
    w.set(5, 1, Scatter);
    Evaluation e = ev.evaluate(w, 10);
    EXPECT_EQ(e.bonusCount, 3);
    EXPECT_EQ(e.scatterCount, 3);
    EXPECT_EQ(e.featureWon, FeatureWon::Bonus);  // bonus takes precedence
    EXPECT_EQ(e.featureAmount, 3);
    ASSERT_EQ(e.bonusCells.size(), 3u);
    EXPECT_EQ(e.bonusCells[1].column, 3);
    EXPECT_EQ(e.bonusCells[1].row, 2);

    // This leaves two bonus symbols, one short of a feature, so the three scatters decide.
    w.set(1, 2, A);
    // Evaluating into a used result must drop its old records: bonusCells has to go from three
    // entries to two, not grow to five.
    ev.evaluate(w, 10, e);  // reuses e
    EXPECT_EQ(e.featureWon, FeatureWon::Scatter);
    EXPECT_EQ(e.featureAmount, 3);
    EXPECT_EQ(e.bonusCells.size(), 2u);

    // Now there are two of each kind. They aren't added together, so no feature is won.
    w.set(5, 1, Bell);
    ev.evaluate(w, 10, e);
    EXPECT_EQ(e.featureWon, FeatureWon::None);

    // A bonus symbol in a row below the window isn't counted.
    Window two = middleRow({Bonus, Bonus, A, B, A});
    two.rows = 2;
    two.set(3, 3, Bonus);
    // Row 3 would bring the count to three, enough for a bonus, so this shows that `rows` limits
    // the count.
    EXPECT_EQ(ev.evaluate(two, 10).bonusCount, 2);
}

TEST(LineEvaluator, UnknownCellsAndMissingKeysPayNothing) {
    const SlotDefinition d = paris();
    const LineEvaluator ev(d);
    Window w = middleRow({0, 0, 0, 0, 0});
    EXPECT_TRUE(ev.evaluate(w, 10).lineWins.empty());
    // Neither 99 nor -4 is a symbol of the fixture. Three equal cells of 99 look like a run from
    // the left but must not pay.
    w = middleRow({99, 99, 99, -4, 7});
    EXPECT_TRUE(ev.evaluate(w, 10).lineWins.empty());

    // A run whose key isn't in the pay table gives no record at all, rather than a win of value 0.
    SlotDefinition missing = d;
    missing.pays.erase("1.1.1.");
    EXPECT_TRUE(LineEvaluator(missing).evaluate(middleRow({A, A, A, B, B}), 10).lineWins.empty());
}

TEST(WinShows, ThresholdsOfTheBet) {
    struct Case {
        double total;
        bool five;
        WinShow kind;
        double winSize;
    };
    // At bet 100 an epic win starts at 15 bets and a big win at 9, both limits included. winSize
    // is the part of the total above the limit: 1600 - 1500 = 100 and 1499 - 900 = 599. Below both
    // limits, as with 899, it stays 0 even with five in a row.
    const Case cases[] = {
        {1500, false, WinShow::EpicWin, 0}, {1600, true, WinShow::EpicWin, 100},
        {900, false, WinShow::BigWin, 0},   {1499, true, WinShow::BigWin, 599},
        {899, false, WinShow::None, 0},     {899, true, WinShow::FiveInARow, 0},
        {0, false, WinShow::None, 0},
    };
    for (const Case& c : cases) {
        const WinShowChoice s = chooseWinShow(c.total, 100, c.five);
        EXPECT_EQ(s.kind, c.kind) << c.total;
        EXPECT_DOUBLE_EQ(s.winSize, c.winSize) << c.total;
    }
    EXPECT_EQ(winShowName(WinShow::EpicWin), "epicWin");
    EXPECT_EQ(winShowName(WinShow::BigWin), "bigWin");
    EXPECT_EQ(winShowName(WinShow::FiveInARow), "fiveInARow");
    EXPECT_EQ(winShowName(WinShow::None), "");
}

TEST(WinShows, WhenASpinMayStartOne) {
    EXPECT_TRUE(winShowsAllowed(false, Mode::Regular, 0, Feature::StickingWilds));
    EXPECT_FALSE(winShowsAllowed(true, Mode::Regular, 0, Feature::StickingWilds));
    EXPECT_TRUE(winShowsAllowed(false, Mode::Bonus, 3, Feature::StickingWilds));
    EXPECT_FALSE(winShowsAllowed(false, Mode::Bonus, 0, Feature::StickingWilds));  // the last bonus spin
    // Zero spins left blocks a show for sticking wilds but not for moving wilds, whose bonus goes
    // on while wilds remain.
    EXPECT_TRUE(winShowsAllowed(false, Mode::Bonus, 0, Feature::MovingWilds));
    EXPECT_TRUE(winShowsAllowed(false, Mode::Scatter, 0, Feature::BonusGame));
}

TEST(WinShows, FeatureBroadcasts) {
    // The chance text needs moving wilds and four or five bonus symbols. Three symbols, or four
    // with sticking wilds, give the plain word.
    EXPECT_EQ(featureBroadcast(Feature::MovingWilds, FeatureWon::Bonus, 4), "4X BONUS Good chance for wild");
    EXPECT_EQ(featureBroadcast(Feature::MovingWilds, FeatureWon::Bonus, 5), "5X BONUS High chance for wild");
    EXPECT_EQ(featureBroadcast(Feature::MovingWilds, FeatureWon::Bonus, 3), "BONUS");
    EXPECT_EQ(featureBroadcast(Feature::StickingWilds, FeatureWon::Bonus, 4), "BONUS");
    EXPECT_EQ(featureBroadcast(Feature::BonusGame, FeatureWon::Scatter, 3), "SCATTER");
    EXPECT_EQ(featureBroadcast(Feature::BonusGame, FeatureWon::None, 0), "");
}

}  // namespace
}  // namespace game::slot_rules

namespace game::slot_rules {
namespace {

// The machine math's line total is evaluate()'s, without the records, on windows the reels draw.
TEST(LineEvaluator, LineMultipleIsTheLineTotalPerBet) {
    const SlotDefinition d = test::paris();
    const LineEvaluator ev(d);
    Rng rng(5);
    int paid = 0, fives = 0;
    for (int k = 0; k < 20000; ++k) {
        Window w;
        w.rows = 3;
        for (int c = 1; c <= 5; ++c)
            for (int r = 1; r <= 3; ++r) w.set(c, r, drawSymbol(d, rng));
        const Evaluation e = ev.evaluate(w, 10);
        bool five = false;
        const double multiple = ev.lineMultiple(w, five);
        // lineMultiple counts in bets, so it is scaled by the bet of 10 first. The small tolerance
        // allows for rounding in the doubles.
        ASSERT_NEAR(multiple * 10, e.lineTotal, 1e-9);
        ASSERT_EQ(five, e.fiveInARow);
        paid += multiple > 0;
        fives += five;
    }
    // Two totals of zero would agree as well, so the draws must include enough paying windows, and
    // some with five in a row, for the comparison to mean anything.
    EXPECT_GT(paid, 1000);
    EXPECT_GT(fives, 0);
}

}  // namespace
}  // namespace game::slot_rules
