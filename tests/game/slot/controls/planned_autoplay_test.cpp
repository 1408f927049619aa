// Autoplay on a plan: each stop rule on the machine, the count on the spin button, the hold for
// the endless autoplay next to it, a plan going on after a feature, and the menu with the
// keyboard and the mouse.
#include <cmath>

#include "game/core/ui/stroke_text.h"
#include "game/slot/autoplay/autoplay_menu.h"
#include "game/slot/autoplay/autoplay_rules.h"
#include "tests/game/slot/controls/controls_fixture.h"

namespace game::slot::test {
namespace {

using autoplay::Plan;
using autoplay::StopReason;

class PlannedAutoplay : public ControlsFixture {
public:
    void SetUp() override {
        ControlsFixture::SetUp();
        useOrdinaryOdds();
    }
    enum class Script { NoWin, Fifty, BigWin, Feature };
    void script(Script s) {
        switch (s) {
            case Script::NoWin:
                scriptNoWin();
                break;
            case Script::Fifty:  // the top row pays three cherries: 5 x the bet
                scriptColumn(1, {1, 2, 3});
                scriptColumn(2, {1, 3, 2});
                scriptColumn(3, {1, 3, 2});
                scriptColumn(4, {2, 2, 2});
                scriptColumn(5, {3, 3, 3});
                break;
            case Script::BigWin:  // two lines of three cherries: 10 x the bet
                scriptColumn(1, {1, 1, 2});
                scriptColumn(2, {1, 1, 3});
                scriptColumn(3, {1, 1, 2});
                scriptColumn(4, {2, 3, 2});
                scriptColumn(5, {3, 2, 3});
                break;
            case Script::Feature: {  // three bonus symbols in the top row
                const int bonus = position("bonus");
                for (int c = 1; c <= 3; ++c) scriptColumn(c, {bonus, 1, 2});
                scriptColumn(4, {2, 3, 2});
                scriptColumn(5, {3, 2, 3});
                break;
            }
        }
    }
    // Runs until the plan has ended (or a minute of virtual time passed).
    void runUntilEnded(double limitMs = 120000) {
        const double end = now() + limitMs;
        while (controls->session() && now() < end) frames(1);
    }
    [[nodiscard]] std::string badge() const {
        if (!controls->spinsLeftBadge->isVisible) return "";
        for (int i = 0; i < controls->spinsLeftBadge->numChildren(); ++i)
            if (auto* t = dynamic_cast<creator::StrokeText*>(controls->spinsLeftBadge->child(i))) return t->text;
        return "?";
    }
    void tapAt(float x, float y) {
        app->input().queueTap(x, y);
        frames(1);
    }
};

struct StopCase {
    const char* name;
    double coins;
    Plan plan;
    PlannedAutoplay::Script script;
    int spins;  // spins played
    StopReason reason;
};

Plan planOf(int spins, void (*rule)(Plan&) = nullptr) {
    Plan p;
    p.spins = spins;
    if (rule) rule(p);
    return p;
}

using S = PlannedAutoplay::Script;
const StopCase kStopCases[] = {
    {"TheCountReachesZero", 800, planOf(10), S::NoWin, 10, StopReason::Count},
    {"AWonFeature", 800, planOf(10, [](Plan& p) { p.stopOnFeature = true; }), S::Feature, 1, StopReason::Feature},
    {"AWinOfTenTimesTheBet", 800, planOf(0, [](Plan& p) { p.stopOnWinTimesBet = 10; }), S::BigWin, 1,
     StopReason::BigWin},
    {"AWinBelowTenTimesTheBetGoesOn", 800, planOf(3, [](Plan& p) { p.stopOnWinTimesBet = 10; }), S::Fifty, 3,
     StopReason::Count},
    {"TheCoinsFallBelowTheFloor", 800, planOf(0, [](Plan& p) { p.coinFloor = 770; }), S::NoWin, 4,
     StopReason::CoinFloor},
    {"TheCoinsGrowByForty", 800, planOf(0, [](Plan& p) { p.coinGain = 40; }), S::Fifty, 1, StopReason::CoinGain},
    {"TheCoinsGrowByAHundred", 800, planOf(10, [](Plan& p) { p.coinGain = 100; }), S::Fifty, 3, StopReason::CoinGain},
    {"TheCoinsCantPayTheStake", 35, planOf(10), S::NoWin, 3, StopReason::Stake},
    {"NoLimitEndsOnlyByARule", 45, planOf(0), S::NoWin, 4, StopReason::Stake},
};

class StopRule : public PlannedAutoplay, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopRule, EndsThePlanAfterTheRightSpin) {
    const StopCase& c = GetParam();
    globals().appdata.coins = c.coins;
    ASSERT_TRUE(open());
    script(c.script);
    ASSERT_TRUE(controls->startPlannedAutoPlay(c.plan));
    EXPECT_TRUE(scene->spin().spinButton.autoPlay);
    EXPECT_EQ(face(), "autoplay");
    runUntilEnded();
    EXPECT_FALSE(controls->session().has_value());
    EXPECT_EQ(std::string(autoplay::reasonName(controls->lastStop())), autoplay::reasonName(c.reason));
    EXPECT_EQ(static_cast<int>(spinsAt.size()), c.spins);
    // Nothing more starts, and the machine is the player's again.
    runUntilIdle();
    advance(5000);
    EXPECT_EQ(static_cast<int>(spinsAt.size()), c.spins);
    EXPECT_FALSE(scene->spin().spinButton.autoPlay);
    EXPECT_EQ(badge(), "");
    EXPECT_EQ(scene->betLevel(), 1) << "the plan never lowers the bet";
    if (c.reason != StopReason::Feature) {
        EXPECT_EQ(face(), "spin");
    }
}

INSTANTIATE_TEST_SUITE_P(PlannedAutoplay, StopRule, ::testing::ValuesIn(kStopCases),
                         [](const ::testing::TestParamInfo<StopCase>& param) { return std::string(param.param.name); });

TEST_F(PlannedAutoplay, TheButtonCountsDownAndAPressEndsThePlan) {
    ASSERT_TRUE(open());
    scriptNoWin();
    Plan p;
    p.spins = 25;
    ASSERT_TRUE(controls->startPlannedAutoPlay(p));
    EXPECT_EQ(badge(), "24") << "the first spin is under way";
    runUntilReady();
    while (spinsAt.size() < 3 && now() < 60000) frames(1);
    EXPECT_EQ(badge(), "22");
    EXPECT_FALSE(controls->startPlannedAutoPlay(p)) << "one plan at a time";
    runUntilReady();
    press(controls->autoplayBtn);
    lift(controls->autoplayBtn);
    EXPECT_EQ(autoplay::reasonName(controls->lastStop()), std::string("player"));
    EXPECT_EQ(badge(), "");
    runUntilIdle();
    advance(5000);
    EXPECT_FALSE(scene->spin().spinButton.autoPlay);

    // Holding the button still starts the endless autoplay, without a count.
    const auto before = spinsAt.size();
    press(controls->spinBtn);
    advance(scene->definition().machineOptions.autoSpinInitDelay + 2 * qe::App::kStepMs);
    EXPECT_TRUE(scene->spin().spinButton.autoPlay);
    EXPECT_EQ(spinsAt.size(), before + 1);
    EXPECT_FALSE(controls->session().has_value());
    EXPECT_EQ(badge(), "");
}

TEST_F(PlannedAutoplay, APlanThatDoesNotStopOnAFeatureGoesOnAfterIt) {
    ASSERT_TRUE(open());
    script(Script::Feature);
    Plan p;
    p.spins = 5;
    p.stopOnFeature = false;
    ASSERT_TRUE(controls->startPlannedAutoPlay(p));
    while (scene->gVariables().mode.isRegular() && now() < 60000) frames(1);
    ASSERT_FALSE(scene->gVariables().mode.isRegular());
    ASSERT_TRUE(controls->session().has_value());
    EXPECT_TRUE(controls->session()->suspended);
    EXPECT_EQ(controls->session()->remaining, 4);
    scriptNoWin();
    // The free spins are the player's.
    for (int guard = 0; guard < 60 && !scene->gVariables().mode.isRegular(); ++guard) {
        const double limit = now() + 30000;
        while ((scene->celebrations().hasSpecWinGroup() || scene->spin().spinInProgress || scene->spin().isSettling) &&
               now() < limit)
            frames(1);
        tap(controls->spinBtn);
        runUntilReady();
    }
    ASSERT_TRUE(scene->gVariables().mode.isRegular());
    const auto freeSpins = spinsAt.size();
    // After the feature's window the plan takes its remaining four spins.
    runUntilEnded(120000);
    EXPECT_EQ(autoplay::reasonName(controls->lastStop()), std::string("count"));
    EXPECT_EQ(spinsAt.size(), freeSpins + 4);
}

TEST_F(PlannedAutoplay, TheMenuAnswersTheKeyboardAndTheMouse) {
    ASSERT_TRUE(open());
    scriptNoWin();
    // The key A opens it; up, down, left and right choose; escape closes it.
    keyTap("a");
    autoplay::AutoplayMenu* menu = controls->autoplayMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->focusedRow(), autoplay::AutoplayMenu::Spins);
    keyTap("right");
    keyTap("right");  // 50 spins
    keyTap("down");
    keyTap("space");  // the feature switch flips (on by default: now off)
    keyTap("down");
    keyTap("right");  // 10 x the bet
    keyTap("down");
    keyTap("right");
    keyTap("right");  // the second floor offered for 800 coins
    keyTap("down");
    keyTap("right");  // the first gain
    Plan p = menu->plan();
    EXPECT_EQ(p.spins, 50);
    EXPECT_FALSE(p.stopOnFeature);
    EXPECT_EQ(p.stopOnWinTimesBet, 10);
    EXPECT_DOUBLE_EQ(p.coinFloor, autoplay::floorChoices(800)[2]);
    EXPECT_DOUBLE_EQ(p.coinGain, autoplay::gainChoices(800)[1]);
    EXPECT_TRUE(spinsAt.empty()) << "the machine heard none of it";
    keyTap("escape");
    EXPECT_EQ(controls->autoplayMenu(), nullptr);
    EXPECT_TRUE(spinsAt.empty());

    // The arrow on the spin button opens it again with the same choices; the mouse changes them.
    tap(controls->autoplayMenuBtn);
    menu = controls->autoplayMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->plan().spins, 50);
    tapAt(menu->chipAt(0).x, menu->chipAt(0).y);  // 10 spins
    tapAt(menu->switchAt().x, menu->switchAt().y);  // stop on a feature again
    tapAt(menu->arrowAt(autoplay::AutoplayMenu::Win, -1).x, menu->arrowAt(autoplay::AutoplayMenu::Win, -1).y);
    p = menu->plan();
    EXPECT_EQ(p.spins, 10);
    EXPECT_TRUE(p.stopOnFeature);
    EXPECT_EQ(p.stopOnWinTimesBet, 0);
    saveFrame("autoplay_menu.png");
    tapAt(menu->startAt().x, menu->startAt().y);
    EXPECT_EQ(controls->autoplayMenu(), nullptr);
    ASSERT_TRUE(controls->session().has_value());
    EXPECT_EQ(spinsAt.size(), 1u);
    EXPECT_EQ(badge(), "9");
    // While a plan plays the menu stays shut.
    keyTap("a");
    EXPECT_EQ(controls->autoplayMenu(), nullptr);
    runUntilEnded();
    EXPECT_EQ(spinsAt.size(), 10u);
}

TEST(AutoplayChoices, FloorsLieBelowTheCoinsAndAmountsAreRound) {
    for (double coins : {35.0, 800.0, 12345.0, 1e9}) {
        SCOPED_TRACE(coins);
        const auto floors = autoplay::floorChoices(coins);
        const auto gains = autoplay::gainChoices(coins);
        ASSERT_GE(floors.size(), 3u);
        ASSERT_GE(gains.size(), 3u);
        EXPECT_EQ(floors.front(), 0);
        EXPECT_EQ(gains.front(), 0);
        for (size_t i = 1; i < floors.size(); ++i) {
            EXPECT_LT(floors[i], coins);
            EXPECT_GT(floors[i], floors[i - 1]);
        }
        for (double v : gains) {
            if (v < 100) continue;
            const double scale = std::pow(10.0, std::floor(std::log10(v)) - 1);
            EXPECT_DOUBLE_EQ(std::fmod(v, scale), 0) << v << " has two significant figures at most";
        }
    }
}

}  // namespace
}  // namespace game::slot::test
