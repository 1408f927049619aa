/*
 * Drives the sandbox store through purchases, price queries and restarts without real waiting. A
 * purchase opens a confirm dialog, answer() presses a button in it, and advance() moves the clock
 * so that the store's timers deliver the outcome to the listener, which collects it in heard.
 * Purchases not yet finished are kept in a state file in the test folder, so a new store made on
 * the same folder stands for a restart of the program.
 */
#include "engine/platform/sandbox_store.h"

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/dialog/dialogs.h"
#include "engine/display/group.h"
#include "engine/input/input.h"
#include "engine/time/clock.h"
#include "engine/time/timer_system.h"
#include "tests/engine/support/headless.h"
#include "tests/support/temp_dir.h"

namespace qe {
namespace {

struct SandboxStoreTest : ::testing::Test {
    quellaro::test::TempDir dir;
    Clock clock;
    Group stage;
    Input input{stage};
    Dialogs dialogs{stage, input};
    TimerSystem timers{clock};
    std::vector<StoreTransaction> heard;

    void SetUp() override { test::initHeadlessVideo(); }

    // The clock moves first, then the timers see the new time. Answers of the store come out
    // during this call, so a test checks heard after it.
    void advance(double ms) {
        clock.advance(ms);
        timers.update(clock.nowMs());
    }
    // Every store of a test shares the folder, dialogs and timers. The listener is set before any
    // time passes, so it also hears purchases carried over from an earlier store.
    std::unique_ptr<SandboxStore> make(SandboxStoreOptions options = {}) {
        auto s = std::make_unique<SandboxStore>(dialogs, timers, dir.path(), std::move(options));
        s->init([this](const StoreTransaction& t) { heard.push_back(t); });
        return s;
    }
    void writePrices(const std::string& text) { std::ofstream(dir / "prices.json") << text; }
    // Answers the open confirm dialog: 1 Confirm, 2 Cancel.
    void answer(int button) {
        // Expects exactly one open dialog, so a purchase that opened none, or a dialog left from
        // before, fails here.
        auto open = dialogs.openAlerts();
        ASSERT_EQ(open.size(), 1u);
        ASSERT_TRUE(dialogs.press(open.back().id, button));
    }
};

TEST_F(SandboxStoreTest, PricesComeFromTheFileAndOnlyTheKnownProductsAnswerInOrder) {
    writePrices(R"({"p1": "1,99 €", "p2": "4,99 €", "p3": 5})");
    SandboxStoreOptions o;
    o.pricesFile = dir / "prices.json";
    // p9 is known but not asked for, p3 is asked for but not known: the answer holds p2 and p1, in
    // the order of this list and not of the request.
    o.knownProducts = {"p2", "p1", "p9"};
    auto store = make(o);
    EXPECT_EQ(store->priceOf("p1"), "1,99 €");
    EXPECT_EQ(store->priceOf("p3"), "$0.99");  // not a text in the file: the test price
    std::vector<StoreProduct> answered;
    bool done = false;
    store->loadProducts({"p1", "p2", "p3"}, [&](const std::vector<StoreProduct>& p) {
        answered = p;
        done = true;
    });
    EXPECT_FALSE(done);  // never within the call
    advance(1);
    ASSERT_TRUE(done);
    ASSERT_EQ(answered.size(), 2u);
    EXPECT_EQ(answered[0].productIdentifier, "p2");
    EXPECT_EQ(answered[1].localizedPrice, "1,99 €");
}

TEST_F(SandboxStoreTest, TheDialogNamesTheSandboxAndReportsEachAnswer) {
    struct Case {
        int button;
        bool fail;
        const char* state;
    };
    // Cancel wins over failPurchases: button 2 gives "cancelled" in both settings, while Confirm
    // gives "purchased" or "failed".
    for (const Case c : {Case{1, false, "purchased"}, Case{2, false, "cancelled"}, Case{1, true, "failed"},
                         Case{2, true, "cancelled"}}) {
        heard.clear();
        SandboxStoreOptions o;
        o.failPurchases = c.fail;
        auto store = make(o);
        store->purchase({"p1", "1.000 coins"});
        auto open = dialogs.openAlerts();
        ASSERT_EQ(open.size(), 1u);
        EXPECT_EQ(open[0].title, SandboxStore::kTitle);
        EXPECT_EQ(open[0].message, "Buy 1.000 coins for $0.99?\nSandbox: no real money moves.");
        EXPECT_EQ(open[0].buttons, (std::vector<std::string>{"Confirm", "Cancel"}));
        answer(c.button);
        advance(1);
        ASSERT_EQ(heard.size(), 1u) << c.state;
        EXPECT_EQ(heard[0].state, c.state);
        EXPECT_EQ(heard[0].productIdentifier, "p1");
        EXPECT_FALSE(heard[0].identifier.empty());
        store->finishTransaction(heard[0].identifier);
        EXPECT_TRUE(store->unfinished().empty());
    }
}

TEST_F(SandboxStoreTest, ASlowStoreAnswersOnlyWhenItsTimeHasPassed) {
    SandboxStoreOptions o;
    // The delay holds for prices and purchases alike: at 4990 ms nothing has come, at 4990 + 20 =
    // 5010 ms both have.
    o.answerDelayMs = 5000;
    auto store = make(o);
    bool prices = false;
    store->loadProducts({"p1"}, [&](const std::vector<StoreProduct>&) { prices = true; });
    store->purchase({"p1", ""});
    answer(1);
    advance(4990);
    EXPECT_FALSE(prices);
    EXPECT_TRUE(heard.empty());
    advance(20);
    EXPECT_TRUE(prices);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].state, "purchased");
}

TEST_F(SandboxStoreTest, AnUnfinishedPurchaseIsReportedAgainAfterARestartUntilFinished) {
    std::string id;
    {
        SandboxStoreOptions o;
        o.answerDelayMs = 1000;
        auto store = make(o);
        store->purchase({"p4", ""});
        // Confirmed, but the 1000 ms never pass, so the listener hears nothing from this store.
        // The purchase must be on disk by now for the next one to report it.
        answer(1);
        // The program ends before the store reported it (or before it was finished).
    }
    // The timers belong to the fixture and outlive the store; a real restart would lose them, so
    // they are dropped by hand.
    timers.cancelAll();
    heard.clear();
    {
        auto store = make();
        advance(1);
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].productIdentifier, "p4");
        EXPECT_EQ(heard[0].state, "purchased");
        id = heard[0].identifier;
    }
    heard.clear();
    {
        auto store = make();  // not finished: again
        advance(1);
        ASSERT_EQ(heard.size(), 1u);
        // The identifier stays the same across restarts, so a receiver can tell a repeat from a
        // second purchase.
        EXPECT_EQ(heard[0].identifier, id);
        store->finishTransaction(id);
    }
    heard.clear();
    {
        auto store = make();
        advance(1);
        EXPECT_TRUE(heard.empty());
    }
}

TEST_F(SandboxStoreTest, AProductItDoesNotKnowFailsAndCancelledOrFailedOnesAreNotRepeated) {
    SandboxStoreOptions o;
    o.knownProducts = {"p1"};
    {
        auto store = make(o);
        store->purchase({"p2", ""});
        // An unknown product fails without asking the user.
        EXPECT_TRUE(dialogs.openAlerts().empty());
        store->purchase({"p1", ""});
        answer(2);
        advance(1);
        ASSERT_EQ(heard.size(), 2u);
        EXPECT_EQ(heard[0].state, "failed");
        EXPECT_EQ(heard[1].state, "cancelled");
        EXPECT_NE(heard[0].identifier, heard[1].identifier);
    }
    heard.clear();
    // Neither transaction was finished above, yet the new store stays silent: failed and cancelled
    // ones are not kept.
    auto store = make(o);
    advance(1);
    EXPECT_TRUE(heard.empty());
}

TEST_F(SandboxStoreTest, ABrokenStateOrPricesFileIsIgnored) {
    // The state file breaks off in the middle and has entries of the wrong type. The prices are
    // valid JSON, but a list where an object is expected, so the test price applies.
    std::ofstream(dir / SandboxStore::kStateFile) << "{\"unfinished\": [{\"identifier\": 3}, \"x\"";
    writePrices("[1, 2]");
    SandboxStoreOptions o;
    o.pricesFile = dir / "prices.json";
    auto store = make(o);
    advance(1);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(store->priceOf("p1"), "$0.99");
}

}  // namespace
}  // namespace qe
