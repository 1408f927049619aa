/*
 * Checks the purchase module against the sandbox store: which price texts it shows, and that a
 * bought package is paid exactly once. A purchase goes from the confirm dialog through the store's
 * answer to the transaction handler, which adds the coins, records the transaction's identifier
 * with the player and reports the state to the caller. Several tests end a run at a chosen moment
 * and start another on the same folders, so that the saved player and the store's unfinished
 * transactions are all that carries over. The balance starts at 800 for a new player.
 */
#include "game/store/iap.h"

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game/store/store_fixture.h"

namespace game::test {
namespace {

using IapTest = StoreFixture;

// Copies the prices of the six packages on sale. The list must hold at least six entries; it can
// be longer, as placeholders may follow the store's prices.
std::vector<std::string> firstSix(const iap::Iap& iap) {
    return {iap.localizedPrices().begin(), iap.localizedPrices().begin() + 6};
}

TEST_F(IapTest, PricesArePlaceholdersUntilTheStoreAnswersAndAlwaysOnAmazon) {
    const std::vector<std::string> placeholders = {"$99.99", "$49.99", "$19.99", "$9.99", "$4.99", "$1.99"};
    for (const char* appstore : {"amazon", "google"}) {
        Run run;
        run.appstore = appstore;
        // The delay keeps the store silent at first, so the same run can be checked before its
        // answer and, at 3100 ms, after it.
        run.store.answerDelayMs = 3000;
        std::ofstream(dir / "prices.json") << R"({"slots_credits_01": "89,99 €", "slots_credits_06": "1,79 €"})";
        run.store.pricesFile = dir / "prices.json";
        startRun(run);
        EXPECT_EQ(firstSix(iap()), placeholders) << appstore;
        advance(3100);
        if (std::string(appstore) == "amazon") {
            // The whole list is compared here, not just six entries: on Amazon nothing from the
            // store may be put in front of the placeholders.
            EXPECT_EQ(iap().localizedPrices(), placeholders);
        } else {
            // Six prices from the store with the six placeholders behind them.
            ASSERT_EQ(iap().localizedPrices().size(), 12u);
            EXPECT_EQ(iap().priceOf(1), "89,99 €");
            EXPECT_EQ(iap().priceOf(2), "$0.99");  // the sandbox's test price: not in the file
            EXPECT_EQ(iap().priceOf(6), "1,79 €");
        }
        endRun();
    }
}

TEST_F(IapTest, AStoreWithFourProductsFillsPackagesOneToFourAndPlaceholdersFollow) {
    Run run;
    run.store.knownProducts = {"slots_credits_01", "slots_credits_02", "slots_credits_03", "slots_credits_04"};
    std::ofstream(dir / "prices.json")
        << R"({"slots_credits_01": "A1", "slots_credits_02": "A2", "slots_credits_03": "A3", "slots_credits_04": "A4"})";
    run.store.pricesFile = dir / "prices.json";
    startRun(run);
    advance(20);
    // Placeholders are appended, not matched by package: position 5 shows the first placeholder,
    // $99.99, and not the $4.99 that stands fifth in the placeholder list.
    EXPECT_EQ(firstSix(iap()), (std::vector<std::string>{"A1", "A2", "A3", "A4", "$99.99", "$49.99"}));
}

TEST_F(IapTest, AnEmptyOrAbsurdPriceTextKeepsItsPlaceToThePlaceholder) {
    Run run;
    std::ofstream(dir / "prices.json") << R"({"slots_credits_01": "", "slots_credits_02": ")" << std::string(300, '9')
                                       << R"(", "slots_credits_03": "ok\u0007", "slots_credits_04": "$8"})";
    run.store.pricesFile = dir / "prices.json";
    startRun(run);
    advance(20);
    const std::vector<std::string> six = firstSix(iap());
    // An unusable text is replaced in place by the placeholder of the same position. The later
    // prices don't move up, so "$8" remains the price of package 4.
    EXPECT_EQ(six[0], "$99.99");
    EXPECT_EQ(six[1], "$49.99");
    EXPECT_EQ(six[2], "$19.99");
    EXPECT_EQ(six[3], "$8");
    EXPECT_FALSE(iap::usablePrice(""));
    // The euro sign takes several bytes in UTF-8, so a check for control characters must let bytes
    // beyond ASCII through.
    EXPECT_TRUE(iap::usablePrice("1.099,00 €"));
}

TEST_F(IapTest, EachOutcomeReachesTheCallbackAndOnlyAPurchasePays) {
    struct Case {
        int button;
        bool fail;
        const char* state;
        double paid;
        bool oops;
    };
    for (const Case c : {Case{1, false, "purchased", 2000, false}, Case{2, false, "cancelled", 0, false},
                         Case{1, true, "failed", 0, true}}) {
        Run run;
        run.store.failPurchases = c.fail;
        startRun(run);
        // The passes share one documents folder: the first leaves 2800 coins saved, so each case
        // is judged by the difference and not by a fixed balance.
        const double before = globals().appdata.coins;
        std::vector<std::string> states;
        iap().buyItem(6, [&](const std::string& s) { states.push_back(s); });
        EXPECT_TRUE(app->dialogs().isActivityShown());
        ASSERT_TRUE(topAlert());
        // No prices file is given, so the dialog shows the sandbox's test price $0.99 and not
        // package 6's placeholder $1.99.
        EXPECT_EQ(topAlert()->message, "Buy 2.000 coins for $0.99?\nSandbox: no real money moves.");
        press(c.button);
        advance(20);
        // Comparing the whole list also proves that the callback ran exactly once.
        EXPECT_EQ(states, std::vector<std::string>{c.state});
        EXPECT_DOUBLE_EQ(globals().appdata.coins - before, c.paid) << c.state;
        EXPECT_DOUBLE_EQ(savedPlayer().coins, globals().appdata.coins);
        EXPECT_FALSE(app->dialogs().isActivityShown());
        const auto oops = topAlert();
        EXPECT_EQ(oops.has_value() && oops->title == "Oops!", c.oops) << c.state;
        if (c.oops) {
            EXPECT_EQ(oops->message, "Please check your internet connection and try again.");
            EXPECT_EQ(oops->buttons, std::vector<std::string>{"Dismiss"});
        }
        // Cancelled and failed transactions must be finished too, or the store would keep them and
        // report them again at the next start.
        EXPECT_TRUE(sandbox->unfinished().empty());
        endRun();
    }
}

TEST_F(IapTest, TwoPurchasesInARowReachTheCallbackPendingWhenEachWasReported) {
    Run run;
    run.store.answerDelayMs = 500;
    startRun(run);
    std::vector<std::string> first, second;
    iap().buyItem(5, [&](const std::string& s) { first.push_back(s); });
    press(1);
    // Lets the first answer arrive before the second purchase starts, so each state must reach the
    // callback that is pending at that time.
    advance(600);
    iap().buyItem(4, [&](const std::string& s) { second.push_back(s); });
    press(2);
    advance(600);
    EXPECT_EQ(first, std::vector<std::string>{"purchased"});
    EXPECT_EQ(second, std::vector<std::string>{"cancelled"});
    // Only package 5 was paid: 6000 plus 15% is 6900.
    EXPECT_DOUBLE_EQ(globals().appdata.coins, 800 + 6900);
}

TEST_F(IapTest, APurchaseReportedTwiceOrAfterARestartIsPaidOnce) {
    startRun();
    qe::StoreTransaction t{"t-42", "slots_credits_02", "purchased"};
    iap().transactionHandler(t);
    // The same identifier again must change neither the balance nor send a second coin event.
    iap().transactionHandler(t);
    EXPECT_DOUBLE_EQ(globals().appdata.coins, 800 + 110000);
    EXPECT_EQ(coinEvents, std::vector<double>{110800});
    endRun();
    startRun();
    // Ending a run saves nothing, so finding 110800 here shows that the payment had already been
    // written when it was made.
    EXPECT_DOUBLE_EQ(globals().appdata.coins, 110800);
    iap().transactionHandler(t);
    EXPECT_DOUBLE_EQ(globals().appdata.coins, 110800);
    EXPECT_EQ(savedPlayer().store_transactions, std::vector<std::string>{"t-42"});
}

TEST_F(IapTest, AProgramKilledBetweenPurchasedAndTheSaveIsPaidOnceAtTheNextStart) {
    Run slow;
    slow.store.answerDelayMs = 2000;
    startRun(slow);
    iap().buyItem(3, {});
    press(1);  // the store now holds the purchase, the game hasn't heard of it
    // Half of the 2000 ms delay: the purchase is confirmed, but its answer is still on the way
    // when the run ends.
    advance(1000);
    endRun();  // killed: no save, the transaction unfinished

    startRun();  // the store repeats it at start; no purchase is pending in this run
    // The repeat arrives with the first frames after the start, so the balance is still the saved
    // one. Package 3 then pays 35000 plus 25%, which is 43750.
    EXPECT_DOUBLE_EQ(globals().appdata.coins, 800);
    advance(20);
    EXPECT_DOUBLE_EQ(globals().appdata.coins, 800 + 43750);
    EXPECT_DOUBLE_EQ(savedPlayer().coins, 800 + 43750);
    EXPECT_EQ(savedPlayer().store_transactions.size(), 1u);
    EXPECT_TRUE(sandbox->unfinished().empty());
    endRun();

    // A third start shows that the recovered payment was itself saved and its transaction
    // finished, so nothing is left to repeat.
    startRun();
    advance(20);
    EXPECT_DOUBLE_EQ(globals().appdata.coins, 800 + 43750);
}

TEST_F(IapTest, APaidTransactionThatWasNeverFinishedIsNotPaidAgain) {
    // Killed after the save, before the store heard "finished".
    startRun();
    iap().buyItem(1, {});
    press(1);
    ASSERT_EQ(sandbox->unfinished().size(), 1u);
    const qe::StoreTransaction t = sandbox->unfinished()[0];
    // Writes by hand what a payment saves, coins and identifier together, in a copy of the record.
    // No time is advanced after the press, so the module hasn't handled the transaction itself.
    PlayerRecord paid = globals().appdata;
    paid.coins += 700000;
    paid.store_transactions.push_back(t.identifier);
    ctx().saves.updateAppData(paid);
    endRun();

    startRun();
    advance(20);
    EXPECT_DOUBLE_EQ(globals().appdata.coins, 800 + 700000);
    // Recognising the identifier stops the second payment, but the transaction must still be
    // finished, or it would come back at each start.
    EXPECT_TRUE(sandbox->unfinished().empty());
}

TEST_F(IapTest, APurchaseRepeatedBeforeTheAppInfoIsKnownWaitsAndIsPaidThen) {
    startRun();
    iap().buyItem(6, {});
    press(1);
    endRun();
    Run run;
    // Without the app info the coins and bonuses of the packages are unknown, so the amount to pay
    // can't be worked out yet.
    run.withAppInfo = false;
    startRun(run);
    advance(1500);
    EXPECT_DOUBLE_EQ(globals().appdata.coins, 800);
    EXPECT_EQ(iap().waitingPurchases(), 1u);
    // While the purchase waits it stays unfinished in the store, so a kill at this point would not
    // lose it.
    EXPECT_EQ(sandbox->unfinished().size(), 1u);
    // Nothing tells the module about the change; it has to notice the app info by itself within
    // the next second.
    globals().appInfo = appInfo();
    advance(1000);
    EXPECT_DOUBLE_EQ(globals().appdata.coins, 2800);
    EXPECT_EQ(iap().waitingPurchases(), 0u);
    EXPECT_TRUE(sandbox->unfinished().empty());
}

TEST_F(IapTest, AnUnknownProductOrAMissingIdPaysNothingAndIsFinished) {
    startRun();
    iap().transactionHandler({"t-1", "slots_credits_99", "purchased"});
    // The product is valid here, but without an identifier a payment could not be recorded and a
    // repeat could not be recognised.
    iap().transactionHandler({"", "slots_credits_01", "purchased"});
    EXPECT_DOUBLE_EQ(globals().appdata.coins, 800);
    EXPECT_TRUE(globals().appdata.store_transactions.empty());
}

TEST_F(IapTest, PackageTotalsAddTheBonusInWholeCoins) {
    startRun();
    // 500000 plus 40% is 700000. Package numbers start at 1, so 7 lies past the six packages and
    // has no total.
    EXPECT_EQ(iap::packageTotal(globals(), 1), 700000);
    EXPECT_EQ(iap::packageTotal(globals(), 5), 6900);
    EXPECT_EQ(iap::packageTotal(globals(), 7), std::nullopt);
    EXPECT_EQ(iap::packageOf("slots_credits_04"), 4);
    // The two-digit form is required; 0 means that no package matches.
    EXPECT_EQ(iap::packageOf("slots_credits_4"), 0);
}

}  // namespace
}  // namespace game::test
