// Quick spin: the reels run at three times the pace and land on the same distribution of
// windows as at the specified pace.
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "game/core/context/context.h"
#include "game/slot/reels/reels.h"
#include "game/slot_rules/reel_streams.h"
#include "game/slot_rules/reel_timing.h"
#include "tests/game/slot/slot_fixture.h"

namespace game::slot::test {
namespace {

// Symbol counts per window position (column, row), over many spins.
using Tally = std::map<std::pair<int, int>, std::map<int, int>>;

// The chi-square quantile at `p` (Wilson and Hilferty; close enough above a few degrees of freedom).
double chiSquareQuantile(double df, double z) {
    const double a = 2 / (9 * df);
    return df * std::pow(1 - a + z * std::sqrt(a), 3);
}
constexpr double kZ99 = 2.3263;  // the standard normal's 99 % quantile

class QuickSpin : public SlotFixture {
protected:
    // Spins `spins` times on the reels alone (no evaluation, no features), counting the settled
    // window's symbols per position; returns the mean virtual ms from start to settling.
    double spinAndCount(int spins, Tally& tally) {
        bool settled = false;
        scene->reels().onAllSettled = [&settled] { settled = true; };
        const auto& o = scene->definition().machineOptions;
        double total = 0;
        for (int s = 0; s < spins; ++s) {
            settled = false;
            const double start = app->clock().nowMs();
            scene->startSpin();
            for (int f = 0; f < 2000 && !settled; ++f) app->advance(qe::App::kStepMs);
            EXPECT_TRUE(settled) << "spin " << s;
            total += app->clock().nowMs() - start;
            for (const Column& col : scene->reels().columns())
                for (const Cell* cell : scene->reels().windowCells(col))
                    ++tally[{col.i, slot_rules::windowRow(o, cell->y)}][cell->type];
        }
        return total / spins;
    }
};

TEST_F(QuickSpin, KeepsTheDistributionOfSettledWindowsAtAThirdOfTheTime) {
    ASSERT_TRUE(openScene());
    withoutShows();
    constexpr int kSpins = 1500;
    Tally normal, quick;
    // Each pace draws from streams of its own seed, so the two samples are independent.
    ctx().reelStreams = slot_rules::ReelStreams(101);
    const double normalMs = spinAndCount(kSpins, normal);
    ctx().preferences.quickSpin = true;
    ctx().reelStreams = slot_rules::ReelStreams(202);
    const double quickMs = spinAndCount(kSpins, quick);
    EXPECT_EQ(scene->reels().pace().stepsPerFrame, 3);

    EXPECT_GT(quickMs, normalMs * 0.25);
    EXPECT_LT(quickMs, normalMs * 0.42) << "normal " << normalMs << " ms, quick " << quickMs << " ms";

    // One homogeneity test over every window position: symbols expected fewer than 5 times in
    // either sample join one "other" class of their position.
    ASSERT_EQ(normal.size(), 15u);
    double chi = 0;
    int df = 0;
    for (const auto& [at, counts] : normal) {
        const auto& other = quick.at(at);
        auto countOf = [](const std::map<int, int>& m, int symbol) { return m.count(symbol) ? m.at(symbol) : 0; };
        std::set<int> symbols;
        for (const auto& kv : counts) symbols.insert(kv.first);
        for (const auto& kv : other) symbols.insert(kv.first);
        std::map<int, std::pair<double, double>> cls;  // symbol (0: other) -> counts at each pace
        for (int symbol : symbols) {
            const double a = countOf(counts, symbol), b = countOf(other, symbol);
            const int key = (a + b) / 2 < 5 ? 0 : symbol;
            cls[key].first += a;
            cls[key].second += b;
        }
        if (cls.count(0) && (cls[0].first + cls[0].second) / 2 < 5) cls.erase(0);
        for (const auto& [symbol, ab] : cls) {
            const double expected = (ab.first + ab.second) / 2;  // equal sample sizes
            chi += (ab.first - expected) * (ab.first - expected) / expected +
                   (ab.second - expected) * (ab.second - expected) / expected;
        }
        df += static_cast<int>(cls.size()) - 1;
        EXPECT_GE(cls.size(), 5u) << "position " << at.first << "," << at.second << " shows too few symbols";
    }
    EXPECT_LT(chi, chiSquareQuantile(df, kZ99)) << "chi-square " << chi << " on " << df << " degrees of freedom";
}

}  // namespace
}  // namespace game::slot::test
