#include "game/lobby/rules/coin_count.h"

#include <gtest/gtest.h>

namespace game::lobby {
namespace {

TEST(CoinCount, StepsOfAnEightiethEndingOnTheTarget) {
    const struct {
        double from, to, step;
        int ticks;  // until done
    } cases[] = {
        {1000, 1400, 5, 80},  // 400 / 80
        {0, 500, 6, 84},      // floor(6.25): 83 steps, then the last 2 land on the target
        {10, 40, 1, 30},      // below 80 the step is 1
        {500, 100, -5, 80},   // counting down
        {7, 7, 0, 0},         // nothing to count
    };
    for (const auto& c : cases) {
        CoinCount count(c.from, c.to);
        EXPECT_EQ(count.step(), c.step) << c.from << "->" << c.to;
        int ticks = 0;
        while (!count.done() && ticks < 1000) {
            count.tick();
            ++ticks;
        }
        EXPECT_EQ(ticks, c.ticks) << c.from << "->" << c.to;
        EXPECT_EQ(count.shown(), c.to);
    }
}

}  // namespace
}  // namespace game::lobby
