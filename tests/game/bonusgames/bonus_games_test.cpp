// Every bonus game through the registry, played with the space key alone (the focus starts on a
// valid choice), at content scale 1 and 2, with screenshots at its start, mid-play and result.
#include "game/bonusgames/bonus_games.h"

#include <gtest/gtest.h>

#include "tests/game/bonusgames/support/bonus_fixture.h"

namespace game::test {
namespace {

struct GameAtScale {
    std::string type;
    int scale;
};

struct SpaceAloneTest : BonusFixture, ::testing::WithParamInterface<GameAtScale> {
    void SetUp() override {}
    void setTable(const std::string& type) {
        if (type == "highlow") table.values = {2, 3, 4, 6, 8, 12, 16, 25, 40, 60};
        if (type == "valuexmultiplier") {
            table.values = {0.1, 0.1, 0.2, 0.3, 0.3, 0.5};
            table.multipliers = {1, 1, 1, 1, 2, 2};
        }
        if (type == "lasvegas") {
            table.values = {1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 5, 5, 5, 6, 6, 8, 8, 10, 10, 12, 15, 15, 20, 25};
            table.bustAmount = std::pair{6, 10};
        }
    }
};

TEST_P(SpaceAloneTest, PlaysTheGameToOneFinishedEvent) {
    const GameAtScale c = GetParam();
    make(c.scale, 77);
    setTable(c.type);
    auto* g = open<bonusgames::BonusGame>(c.type, 2, 3);
    ASSERT_NE(g, nullptr) << c.type;
    // Before the start the keys pass to what lies below and nothing happens.
    press("space");
    advance(3000);
    EXPECT_FALSE(g->isStarted());
    EXPECT_TRUE(finished.empty());
    begin();
    advance(2500);
    ASSERT_TRUE(save(c.type + "-start"));
    EXPECT_TRUE(g->focusRing->isVisible) << "the focus shows where space acts";
    press("space");
    advance(1500);
    ASSERT_TRUE(save(c.type + "-mid"));
    for (int i = 0; i < 300 && finished.empty(); ++i) {
        press("space");
        advance(400);
    }
    ASSERT_EQ(finished.size(), 1u) << c.type;
    EXPECT_EQ(g->reportedWin(), win());
    EXPECT_GE(win(), 0);
    advance(1200);
    ASSERT_TRUE(save(c.type + "-result"));
    advance(20000);
    EXPECT_EQ(finished.size(), 1u);  // once
}

INSTANTIATE_TEST_SUITE_P(BonusGames, SpaceAloneTest,
                         ::testing::Values(GameAtScale{"highlow", 1}, GameAtScale{"highlow", 2}, GameAtScale{"pariswheel", 1},
                                           GameAtScale{"pariswheel", 2}, GameAtScale{"pickone", 1}, GameAtScale{"pickone", 2},
                                           GameAtScale{"valuexmultiplier", 1}, GameAtScale{"valuexmultiplier", 2},
                                           GameAtScale{"lasvegas", 1}, GameAtScale{"lasvegas", 2}),
                         [](const auto& p) { return p.param.type + "_x" + std::to_string(p.param.scale); });

}  // namespace
}  // namespace game::test
