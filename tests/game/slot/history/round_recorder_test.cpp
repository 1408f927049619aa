// The rounds a machine keeps in the round history: one per settled spin with the window, line
// wins and bet of the game's own "spinSettled" record, coins that run on from round to round
// (a gamble belongs to the round it gambled), the file in the documents folder holding the same,
// and a won feature learning what it paid when it ends.
#include "game/core/history/run_history.h"
#include "tests/game/slot/controls/controls_fixture.h"

namespace game::slot::test {
namespace {

class RoundRecorderTest : public ControlsFixture {
public:
    std::vector<nlohmann::json> settled;
    double start = 0;

    void begin() {
        useOrdinaryOdds();
        ASSERT_TRUE(open());
        withoutShows();
        start = coins();
        ctx().bus.addRuntimeListener("spinSettled", [this](creator::Event& e) { settled.push_back(e); });
    }
    void spin() {
        tap(controls->spinBtn);
        runUntilIdle();
    }
    [[nodiscard]] const std::deque<history::Round>& rounds() { return history::roundHistory(ctx()).rounds(); }
    [[nodiscard]] std::deque<history::Round> saved() const {
        history::RoundHistory file(documents / history::fileName);
        file.load();
        return file.rounds();
    }
};

TEST_F(RoundRecorderTest, EverySettledSpinIsARoundAndItsCoinsRunOnToTheNext) {
    begin();
    for (int i = 0; i < 3; ++i) spin();
    // The top row pays cherry three times; the win is then gambled and lost.
    scriptColumn(1, {1, 2, 3});
    scriptColumn(2, {1, 3, 2});
    scriptColumn(3, {1, 3, 2});
    scriptColumn(4, {2, 2, 2});
    scriptColumn(5, {3, 3, 3});
    spin();
    ASSERT_TRUE(controls->doubleGroup->isVisible);
    const double beforeGamble = coins();
    ASSERT_NO_FATAL_FAILURE(loseTheDouble());
    ASSERT_LT(coins(), beforeGamble);

    ASSERT_EQ(settled.size(), 4u);
    ASSERT_EQ(rounds().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const history::Round& r = rounds()[i];
        history::Round want = history::roundFromSpinRecord(settled[i]);
        want.serial = r.serial;
        want.time = r.time;
        want.coinsBefore = r.coinsBefore;
        want.coinsAfter = r.coinsAfter;
        EXPECT_EQ(r, want) << "the window, wins and feature of the game's own record";
        EXPECT_EQ(r.machine, scene->definition().city);
        EXPECT_EQ(r.mode, "regular");
        EXPECT_DOUBLE_EQ(r.bet, scene->currentBet());
        EXPECT_EQ(nlohmann::json(r.window), settled[i]["window"]);
        EXPECT_DOUBLE_EQ(r.lineTotal, settled[i]["lineTotal"].get<double>());
        EXPECT_EQ(r.lineWins.size(), settled[i]["lineWins"].size());
        EXPECT_DOUBLE_EQ(r.coinsBefore, i == 0 ? start : rounds()[i - 1].coinsAfter) << "the coins run on";
    }
    const history::Round& won = rounds().back();
    ASSERT_FALSE(won.lineWins.empty());
    EXPECT_EQ(won.lineWins[0].symbol, "cherry");
    EXPECT_EQ(won.lineWins[0].count, 3);
    EXPECT_DOUBLE_EQ(won.coinsAfter, coins()) << "the lost gamble belongs to the round it gambled";
    EXPECT_EQ(saved(), rounds()) << "the file holds what the panel shows";

    // The next stake closes the round; leaving closes the one after.
    spin();
    EXPECT_EQ(rounds().size(), 5u);
    tap(controls->mapButton);
    EXPECT_EQ(saved(), rounds());
    EXPECT_DOUBLE_EQ(saved().back().coinsAfter, coins());
    leftScene();
    advance(500);
}

TEST_F(RoundRecorderTest, AWonFeatureLearnsWhatItPaidAndItsFreeSpinsAreRoundsOfTheirOwn) {
    begin();
    std::vector<wallet::Entry> payments;
    ctx().wallet.addWatcher([&](const wallet::Entry& e) {
        if (e.reason == wallet::Reason::FeaturePayment) payments.push_back(e);
    });
    const int bonus = position("bonus");
    scriptColumn(1, {1, bonus, 3});
    scriptColumn(2, {1, 3, 2});
    scriptColumn(3, {1, 3, bonus});
    scriptColumn(4, {2, 2, 2});
    scriptColumn(5, {3, bonus, 3});
    spin();
    ASSERT_FALSE(scene->gVariables().mode.isRegular());
    ASSERT_EQ(rounds().size(), 1u);
    EXPECT_EQ(rounds()[0].feature, "bonus");
    EXPECT_EQ(rounds()[0].featureAmount, 3);
    EXPECT_FALSE(rounds()[0].featureWin) << "not paid yet";
    for (int c = 1; c <= 5; ++c) scriptColumn(c, {});
    advance(9000);
    keyTap("space");  // the bonus intro's "Tap to start"
    advance(1500);
    for (int i = 0; i < 60 && !scene->gVariables().mode.isRegular(); ++i) spin();
    ASSERT_TRUE(scene->gVariables().mode.isRegular());
    advance(7000);  // the feature-finished window
    double paid = 0;
    for (const auto& p : payments) paid += p.amount;
    ASSERT_TRUE(rounds()[0].featureWin.has_value());
    EXPECT_DOUBLE_EQ(*rounds()[0].featureWin, paid);
    ASSERT_GT(rounds().size(), 1u);
    for (std::size_t i = 1; i < rounds().size(); ++i) EXPECT_EQ(rounds()[i].mode, "bonus") << i;
    EXPECT_DOUBLE_EQ(rounds().back().coinsAfter, coins());
    EXPECT_EQ(saved(), rounds());
}

}  // namespace
}  // namespace game::slot::test
