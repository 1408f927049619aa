/*
 * Checks the reels' stop times, resting positions and stop sounds as plain calculations, with no
 * clock or running animation. The timing tests read one shared set of machine options, taken from
 * the fixture. The sound tests need no options and pass lists of symbol kinds.
 */
#include "game/slot_rules/reel_timing.h"

#include <vector>

#include <gtest/gtest.h>

#include "tests/game/slot_rules/fixture.h"

namespace game::slot_rules {
namespace {

// Fixture timing: stopDelay 700, stopSpeed 250, default stop request 300, after 400 points 50,
// anticipation 1000; rows of 80 points, window tops 0 to 160.
const MachineOptions& options() {
    // The definition is static because the function returns a reference into it. It is loaded
    // once, on the first call.
    static const SlotDefinition d = test::paris();
    return d.machineOptions;
}

TEST(ReelTiming, ColumnsStopOneAfterTheOther) {
    // Each column adds one stopSpeed to stopDelay: column 3 stops at 700 + 2 x 250 = 1200.
    const double expected[] = {700, 950, 1200, 1450, 1700};
    for (int c = 1; c <= 5; ++c) EXPECT_DOUBLE_EQ(columnStopTime(options(), c), expected[c - 1]) << c;
}

TEST(ReelTiming, StopRequestDelayDependsOnTheMovement) {
    EXPECT_DOUBLE_EQ(stopRequestDelay(options(), 0), 300);
    EXPECT_DOUBLE_EQ(stopRequestDelay(options(), 399), 300);
    EXPECT_DOUBLE_EQ(stopRequestDelay(options(), 400), 50);
    EXPECT_DOUBLE_EQ(stopRequestDelay(options(), 5000), 50);
}

TEST(ReelTiming, AnticipationDelays) {
    // Column 2 stopped with two bonus symbols: columns 3, 4, 5 at 1.2 A, 1.4 A, 1.6 A.
    EXPECT_DOUBLE_EQ(anticipationDelay(options(), 2, 3), 1200);
    // The delay grows by 0.2 A for each column of distance: column 4 is two after column 2, so
    // 1000 x 1.4 = 1400.
    EXPECT_DOUBLE_EQ(anticipationDelay(options(), 2, 4), 1400);
    EXPECT_DOUBLE_EQ(anticipationDelay(options(), 2, 5), 1600);
    // Column 3 then renews column 4 at 1.2 A after it.
    EXPECT_DOUBLE_EQ(anticipationDelay(options(), 3, 4), 1200);

    struct Case {
        int bonus, scatter, column, columns, resting;
        bool starts;
    };
    // One bonus and one scatter don't add up to a pair, so the third case starts nothing. At
    // column 6 of 7, resting 3 starts an anticipation and resting 4 doesn't, with all else equal.
    const Case cases[] = {
        {2, 0, 2, 5, 2, true},  {0, 2, 1, 5, 1, true},  {1, 1, 3, 5, 3, false},
        {3, 0, 5, 5, 5, false}, {2, 0, 4, 5, 4, true},  {2, 0, 6, 7, 3, true},
        {2, 0, 6, 7, 4, false}, {2, 0, 6, 5, 3, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(anticipationStarts(c.bonus, c.scatter, c.column, c.columns, c.resting), c.starts)
            << c.bonus << " " << c.scatter << " column " << c.column;
}

TEST(ReelTiming, CellsComeToRestOnTheNextRowPosition) {
    EXPECT_DOUBLE_EQ(nextStopPosition(10, 80), 80);
    EXPECT_DOUBLE_EQ(nextStopPosition(79, 80), 80);
    EXPECT_DOUBLE_EQ(nextStopPosition(0, 80), 80);  // exactly on a row: one row further
    EXPECT_DOUBLE_EQ(nextStopPosition(80, 80), 160);
    // Negative positions need rounding down, not towards zero: -60 / 80 goes to -1, and the next
    // row is 0. Cutting it to 0 would give 80, one row too far.
    EXPECT_DOUBLE_EQ(nextStopPosition(-60, 80), 0);
    EXPECT_DOUBLE_EQ(nextStopPosition(-80, 80), 0);

    // Rows count from 1 at the top of the window, and 0 means the cell is outside it, above or
    // below.
    EXPECT_EQ(windowRow(options(), 0), 1);
    EXPECT_EQ(windowRow(options(), 80), 2);
    EXPECT_EQ(windowRow(options(), 160), 3);
    EXPECT_EQ(windowRow(options(), 240), 0);
    EXPECT_EQ(windowRow(options(), -80), 0);
}

TEST(ReelTiming, StopSounds) {
    using K = SymbolKind;
    EXPECT_EQ(columnStopSound(std::vector<K>{}), "reel_stop");
    EXPECT_EQ(columnStopSound(std::vector<K>{K::Ordinary, K::Wild}), "reel_stop");
    // The first feature symbol in the list picks the sound, so swapping bonus and scatter changes
    // the result.
    EXPECT_EQ(columnStopSound(std::vector<K>{K::Ordinary, K::Bonus, K::Scatter}), "scatter_wild_bonus1");
    EXPECT_EQ(columnStopSound(std::vector<K>{K::Scatter, K::Bonus}), "scatter_wild_bonus2");

    const auto scan = [](std::vector<ScannedSymbol> s) { return std::string(stopButtonFeatureSound(s)); };
    // A sound needs three symbols of one kind with at least one of them flagged true. Three bonus
    // symbols that are all false, or just two of them, give an empty name.
    EXPECT_EQ(scan({{K::Bonus, false}, {K::Bonus, false}, {K::Bonus, true}}), "scatter_wild_bonus1");
    EXPECT_EQ(scan({{K::Bonus, false}, {K::Bonus, false}, {K::Bonus, false}}), "");  // all settled
    EXPECT_EQ(scan({{K::Scatter, true}, {K::Scatter, false}, {K::Ordinary, true}, {K::Scatter, false}}),
              "scatter_wild_bonus2");
    // The third scatter comes before the third bonus in the scan.
    EXPECT_EQ(scan({{K::Bonus, true}, {K::Scatter, true}, {K::Bonus, true}, {K::Scatter, true},
                    {K::Scatter, true}, {K::Bonus, true}}),
              "scatter_wild_bonus2");
    EXPECT_EQ(scan({{K::Bonus, true}, {K::Bonus, true}}), "");
}

}  // namespace
}  // namespace game::slot_rules
