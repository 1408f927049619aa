// A scripted session on the machine with its controls — paid spins, a line win, a feature
// stand-in, a gamble and an invite — in which every coin is accounted for by the wallet.
#include "game/core/standins/social.h"
#include "tests/game/slot/controls/controls_fixture.h"

namespace game::slot::test {
namespace {

class WalletSession : public ControlsFixture {
public:
    std::vector<wallet::Entry> entries;
    double start = 0;

    void begin() {
        useOrdinaryOdds();
        ASSERT_TRUE(open());
        start = coins();
        ctx().wallet.addWatcher([this](const wallet::Entry& e) { entries.push_back(e); });
    }
    void spin() {
        tap(controls->spinBtn);
        runUntilIdle();
    }
    [[nodiscard]] int countOf(wallet::Reason reason) const {
        int n = 0;
        for (const auto& e : entries) n += e.reason == reason && e.amount != 0;
        return n;
    }
};

TEST_F(WalletSession, SavedCoinsAreTheStartPlusEveryWalletEntry) {
    begin();
    withoutShows();  // a win show over the buttons would hold back the gamble below
    // Spins the reels decide.
    for (int i = 0; i < 4; ++i) spin();
    // The top row pays cherry three times.
    scriptColumn(1, {1, 2, 3});
    scriptColumn(2, {1, 3, 2});
    scriptColumn(3, {1, 3, 2});
    scriptColumn(4, {2, 2, 2});
    scriptColumn(5, {3, 3, 3});
    spin();
    ASSERT_TRUE(controls->doubleGroup->isVisible);
    // The gamble, lost.
    ASSERT_NO_FATAL_FAILURE(loseTheDouble());
    ASSERT_EQ(count("finishedGambleGlobal"), 1);
    // Three bonus symbols with the cherry line: the feature holds the win through its free
    // spins and pays it once when it ends.
    const int bonus = position("bonus");
    scriptColumn(1, {1, bonus, 3});
    scriptColumn(2, {1, 3, 2});
    scriptColumn(3, {1, 3, bonus});
    scriptColumn(4, {2, 2, 2});
    scriptColumn(5, {3, bonus, 3});
    spin();
    ASSERT_FALSE(scene->gVariables().mode.isRegular());
    for (int c = 1; c <= 5; ++c) scriptColumn(c, {});
    advance(9000);
    keyTap("space");  // the bonus intro's "Tap to start"
    advance(1500);
    for (int i = 0; i < 60 && !scene->gVariables().mode.isRegular(); ++i) spin();
    ASSERT_TRUE(scene->gVariables().mode.isRegular());
    advance(7000);  // the feature-finished window
    // An invite from the out-of-coins window.
    standins::Social social;
    controls->social = &social;
    controls->openNoCoinsWindow();
    advance(720);
    social.scriptLogin(true);
    social.scriptDialog("fbconnect://success?request=1&to=friend7");
    tap(controls->facebookButton);

    for (wallet::Reason r : {wallet::Reason::Stake, wallet::Reason::LineWin, wallet::Reason::GambleCorrection,
                             wallet::Reason::FeaturePayment, wallet::Reason::InviteReward})
        EXPECT_GE(countOf(r), 1) << wallet::reasonName(r);
    double total = start;
    for (const auto& e : entries) {
        if (e.currency != wallet::Currency::Coins) continue;  // the rubies of the spins
        total += e.amount;
        EXPECT_DOUBLE_EQ(e.balance, total) << wallet::reasonName(e.reason);
        EXPECT_TRUE(e.saved);
    }
    EXPECT_DOUBLE_EQ(coins(), total);
    const auto saved = ctx().saves.readAppData("appdata");
    ASSERT_TRUE(saved);
    EXPECT_DOUBLE_EQ((*saved)["coins"].get<double>(), total);
    const auto* update = last("coinsAmountUpdate");
    ASSERT_NE(update, nullptr);
    EXPECT_DOUBLE_EQ((*update)["str"].get<double>(), total);
}

}  // namespace
}  // namespace game::slot::test
