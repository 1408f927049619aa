// The wallet: every change of coins or rubies lands in the record, the save file, the watchers
// and (for coins) the "coinsAmountUpdate" event.
#include "game/core/wallet/wallet.h"

#include "tests/game/core/anim/core_services.h"

namespace game {
namespace {

// Listens to the wallet on both of its outward paths, the watcher list and the "coinsAmountUpdate"
// event, and compares them with the record in memory and the save file read back. One change is
// thus seen in four places, which must agree on the total. The tests count from the 800 coins the
// services start with, and the listeners are added after the base set-up, since they need its
// context.
struct WalletTest : test::CoreServices {
    std::vector<wallet::Entry> entries;
    std::vector<creator::Event> updates;
    void SetUp() override {
        CoreServices::SetUp();
        ctx().wallet.addWatcher([this](const wallet::Entry& e) { entries.push_back(e); });
        ctx().bus.addRuntimeListener("coinsAmountUpdate", [this](creator::Event& e) { updates.push_back(e); });
    }
    // Reads the file again at each call, so it shows what was really written. If nothing can be
    // read the result is a null value, which fails the comparisons.
    [[nodiscard]] nlohmann::json saved() { return ctx().saves.readAppData("appdata").value_or(nlohmann::json()); }
};

TEST_F(WalletTest, CoinChangesAreSavedAnnouncedAndTold) {
    struct Case {
        wallet::Reason reason;
        double amount;
        bool animate;
        double total;
    };
    // The totals run on from case to case: 800 - 10 = 790, + 50 = 840, - 50 = 790, + 200 = 990.
    // Moving or adding a case changes the ones after it.
    const Case cases[] = {
        {wallet::Reason::Stake, -10, true, 790},
        {wallet::Reason::LineWin, 50, true, 840},
        {wallet::Reason::GambleCorrection, -50, false, 790},
        {wallet::Reason::InviteReward, 200, true, 990},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wallet::reasonName(c.reason));
        // The events are counted per case, the entries over the whole loop; hence the sum is
        // checked after it.
        updates.clear();
        EXPECT_TRUE(ctx().wallet.addCoins(c.reason, c.amount, c.animate));
        EXPECT_DOUBLE_EQ(ctx().wallet.coins(), c.total);
        EXPECT_DOUBLE_EQ(globals().appdata.coins, c.total);
        EXPECT_EQ(saved()["coins"], c.total);
        ASSERT_EQ(updates.size(), 1u);
        EXPECT_EQ(updates[0]["str"], c.total);
        // The key is there only when animation was asked for; its presence is the signal, not its
        // value.
        EXPECT_EQ(updates[0].contains("animate"), c.animate);
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(entries.back().reason, c.reason);
        EXPECT_DOUBLE_EQ(entries.back().amount, c.amount);
        EXPECT_DOUBLE_EQ(entries.back().balance, c.total);
        EXPECT_TRUE(entries.back().saved);
    }
    EXPECT_EQ(entries.size(), std::size(cases));
}

TEST_F(WalletTest, RubiesAreSavedWithoutACoinEvent) {
    EXPECT_TRUE(ctx().wallet.addRubies(wallet::Reason::LevelPay, 14));
    EXPECT_DOUBLE_EQ(ctx().wallet.rubies(), 14);
    EXPECT_EQ(saved()["rubys"], 14);
    EXPECT_TRUE(updates.empty());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].currency, wallet::Currency::Rubies);
}

TEST_F(WalletTest, AFailedSaveKeepsTheChangeAndSaysSo) {
    // With the folder removed the write fails, but 800 + 400 = 1200 stays in memory. The caller
    // learns of it by the return value, the watchers by `saved`.
    std::filesystem::remove_all(folder);  // the documents folder is gone
    EXPECT_FALSE(ctx().wallet.addCoins(wallet::Reason::Chest, 400));
    EXPECT_DOUBLE_EQ(ctx().wallet.coins(), 1200);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_FALSE(entries[0].saved);
    EXPECT_EQ(updates.size(), 1u) << "the box still shows what the player has";
}

TEST_F(WalletTest, AWatcherMayLeaveWhileItIsTold) {
    int heard = 0;
    int id = 0;
    // `id` is captured by reference because its value is known only once `addWatcher` has
    // returned. The watcher removes itself while the wallet is going through its watchers, which
    // must not upset the round: the fixture's own watcher still gets both entries.
    id = ctx().wallet.addWatcher([&](const wallet::Entry&) {
        ++heard;
        ctx().wallet.removeWatcher(id);
    });
    ctx().wallet.addCoins(wallet::Reason::RateReward, 100);
    ctx().wallet.addCoins(wallet::Reason::Purchase, 100);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(entries.size(), 2u);
}

}  // namespace
}  // namespace game
