#include "game/slot_rules/feature_rules.h"

#include <gtest/gtest.h>

#include "tests/game/slot_rules/fixture.h"

namespace game::slot_rules {
namespace {

using nlohmann::json;

TEST(FeatureRules, WildFeatureSpinsAndOdds) {
    const SlotDefinition sticking = test::paris();  // spins 10
    EXPECT_EQ(stickingWildsSpinsWon(sticking, 3), 10);
    EXPECT_EQ(stickingWildsSpinsWon(sticking, 4), 15);
    // 15 spins won with four, then three more bonus symbols during the bonus add 10.
    EXPECT_EQ(stickingWildsSpinsWon(sticking, 4) + stickingWildsSpinsWon(sticking, 3), 25);

    auto moving = loadDefinition(test::with(test::parisJson(), "/modes/bonus",
                                            json{{"type", "moving wilds"}, {"spins", 5}, {"oddsForWilds", 20},
                                                 {"spinDelay", 500}}));
    ASSERT_TRUE(moving.ok());
    EXPECT_EQ(movingWildsOdds(*moving.definition, 3), 20);
    EXPECT_EQ(movingWildsOdds(*moving.definition, 4), 25);
    EXPECT_EQ(movingWildsOdds(*moving.definition, 5), 30);

    EXPECT_EQ(spinsLeftText(3), "3 spins left");
    EXPECT_EQ(spinsLeftText(1), "1 spin left");
    EXPECT_EQ(spinsLeftText(0), "0 spins left");
}

TEST(FeatureRules, ScatterPickStages) {
    // Three scatters: four boxes; wrong boxes by stage 0, 1, 2, 2, 3, 3, 4, 4, 4, 4.
    const int boxes = 3 + scatterBoxesAdded(3, 12);
    EXPECT_EQ(boxes, 4);
    const int expected[kScatterStages] = {0, 1, 2, 2, 3, 3, 4, 4, 4, 4};
    for (int s = 1; s <= kScatterStages; ++s) EXPECT_EQ(scatterWrongBoxes(s, 3, boxes), expected[s - 1]) << s;
    // From stage 7 every box is wrong, so a three-scatter game always ends by then.
    EXPECT_EQ(scatterWrongBoxes(7, 3, boxes), boxes);

    // Stage 2, bet 100, one wrong box: the three valued boxes are worth 200, 400, 600.
    EXPECT_EQ(scatterBoxWorth(1, 100, 2), 200);
    EXPECT_EQ(scatterBoxWorth(2, 100, 2), 400);
    EXPECT_EQ(scatterBoxWorth(3, 100, 2), 600);
    EXPECT_EQ(scatterBoxWorth(1, 2.5, 3), 7);  // floor

    // A window with too few other cells gets as many extra boxes as it has.
    EXPECT_EQ(scatterBoxesAdded(9, 6), 6);
    EXPECT_EQ(scatterWrongBoxes(7, 9, 15), 10);
    EXPECT_EQ(scatterWrongBoxes(7, 12, 8), 8);
}

}  // namespace
}  // namespace game::slot_rules

namespace game::slot_rules {
namespace {

TEST(FeatureRules, WildFeaturesEnd) {
    ModeStack regular;
    EXPECT_FALSE(stickingWildsBonusOver(regular, 0));
    ModeStack bonus;
    bonus.pushWon(Mode::Bonus);
    EXPECT_TRUE(stickingWildsBonusOver(bonus, 0));
    EXPECT_FALSE(stickingWildsBonusOver(bonus, 1));
    // A scatter won on the last bonus spin: the bonus is over, after the scatter's window.
    bonus.pushWon(Mode::Scatter);
    EXPECT_TRUE(stickingWildsBonusOver(bonus, 0));
    ModeStack scatter;
    scatter.pushWon(Mode::Scatter);
    EXPECT_FALSE(stickingWildsBonusOver(scatter, 0));

    struct Case {
        int spins, wilds;
        MovingWildsStep step;
    };
    for (const Case& c : {Case{1, 0, MovingWildsStep::Stay}, Case{1, 3, MovingWildsStep::Stay},
                          Case{0, 0, MovingWildsStep::End}, Case{0, 2, MovingWildsStep::Step},
                          Case{-4, 1, MovingWildsStep::Step}, Case{5, 0, MovingWildsStep::End}})
        EXPECT_EQ(movingWildsStep(c.spins, c.wilds), c.step) << c.spins << "/" << c.wilds;

    MachineOptions o;
    o.spinSpeed = 16;
    EXPECT_EQ(movingWildsStepPerFrame(o), 4);
}

}  // namespace
}  // namespace game::slot_rules
