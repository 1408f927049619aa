/*
 * Drives the coin store window on a headless app: the texts and places of its six rows, how a row
 * is chosen by tap or key, and when a purchase closes the window. The layout test builds the
 * window directly, while the others open it through the context and let 500 ms pass before sending
 * input. Input is only queued, so an advance must follow before its effect can be checked.
 * Purchases run through the sandbox store, whose dialog answers with button 1 for buying and 2 for
 * cancelling. The coins are then read from the running game and from the saved player.
 */
#include "game/store/credits_store.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/display/text.h"
#include "tests/game/store/store_fixture.h"

namespace game::test {
namespace {

using CreditsStoreTest = StoreFixture;

// The texts of the window's contents, in order.
std::vector<qe::Text*> textsOf(qe::Group& g) {
    std::vector<qe::Text*> out;
    // Looks at direct children only, so a text nested in a subgroup would not be counted and the
    // fixed indices used below would shift.
    for (int i = 0; i < g.numChildren(); ++i)
        if (auto* t = dynamic_cast<qe::Text*>(g.child(i))) out.push_back(t);
    return out;
}

// Finds direct child images by a part of their path, in child order. That order lets index 0 stand
// for row 1 when a row has one such image.
std::vector<qe::Image*> imagesNamed(qe::Group& g, const std::string& name) {
    std::vector<qe::Image*> out;
    for (int i = 0; i < g.numChildren(); ++i)
        if (auto* img = dynamic_cast<qe::Image*>(g.child(i)); img && img->path().find(name) != std::string::npos)
            out.push_back(img);
    return out;
}

// Gives the 1-based row of the single visible check mark. Any other state gives zero or a negative
// number, which can't be taken for a row: 0 when none is visible, -2 when two are.
int checkedRow(qe::Group& contents) {
    std::vector<qe::Image*> checks = imagesNamed(contents, "checkmark");
    int row = 0, shown = 0;
    for (std::size_t i = 0; i < checks.size(); ++i)
        if (checks[i]->isVisible) {
            row = static_cast<int>(i) + 1;
            ++shown;
        }
    return shown == 1 ? row : -shown;
}

// The bonus is a percentage added to the coins: 100000 plus 10% makes 110000, with dots between
// the thousands. A bonus of 0 leaves the total at the plain 2000.
TEST_F(CreditsStoreTest, RowTextsGroupThousandsAndShowTheBonus) {
    const creditsStore::RowTexts r = creditsStore::rowTexts(100000, 10);
    EXPECT_EQ(r.coins, "100.000");
    EXPECT_EQ(r.bonus, " + 10%");
    EXPECT_EQ(r.total, "  =      110.000");
    EXPECT_EQ(creditsStore::rowTexts(2000, 0).total, "  =      2.000");
}

TEST_F(CreditsStoreTest, RowsSitWhereTheLayoutPutsThem) {
    startRun();
    advance(20);
    // Built straight into the scene's view without opening the store, so the positions are read
    // from the window as it is made.
    qe::Group* window = coinStore().makeWindow(*app->scenes().view("screen"));
    ASSERT_NE(window, nullptr);
    qe::Group& contents = *coinStore().contents();
    const std::vector<qe::Text*> texts = textsOf(contents);
    ASSERT_EQ(texts.size(), 24u);  // coins, bonus, total, price per row
    for (int i = 1; i <= 6; ++i) {
        // Rows are 32 apart and start at 77, so row 6 sits at 77 + 5 * 32 = 237.
        const float y = 77 + static_cast<float>(i - 1) * 32;
        // Four texts per row in a fixed order: row 2 owns indices 4 to 7, which is why its texts
        // are checked by literal index after the loop.
        qe::Text* coins = texts[static_cast<std::size_t>((i - 1) * 4)];
        qe::Text* bonus = texts[static_cast<std::size_t>((i - 1) * 4 + 1)];
        qe::Text* total = texts[static_cast<std::size_t>((i - 1) * 4 + 2)];
        qe::Text* price = texts[static_cast<std::size_t>((i - 1) * 4 + 3)];
        EXPECT_FLOAT_EQ(coins->y, y);
        EXPECT_FLOAT_EQ(coins->x, 170);
        // Coins and bonus share x 170: the coins end there and the bonus begins there, so the pair
        // stays joined however long the number is.
        EXPECT_FLOAT_EQ(coins->anchorX, 1);  // right-aligned
        EXPECT_FLOAT_EQ(bonus->x, 170);
        EXPECT_FLOAT_EQ(bonus->anchorX, 0);
        EXPECT_EQ(bonus->fill(), qe::Fill(qe::Color{245, 0, 0, 255}));
        EXPECT_FLOAT_EQ(total->x, 216);
        EXPECT_FLOAT_EQ(price->x, 368);
        EXPECT_EQ(price->text(), iap().priceOf(i));
    }
    EXPECT_EQ(texts[4]->text(), "100.000");
    EXPECT_EQ(texts[5]->text(), " + 10%");
    EXPECT_EQ(texts[6]->text(), "  =      110.000");
    const std::vector<qe::Image*> checks = imagesNamed(contents, "checkmark");
    ASSERT_EQ(checks.size(), 6u);
    // Index 2 is row 3, whose texts are at 77 + 64 = 141; the check mark sits 2 lower, at 143.
    EXPECT_FLOAT_EQ(checks[2]->x, 75);
    EXPECT_FLOAT_EQ(checks[2]->y, 77 + 64 + 2);
    const std::vector<qe::Image*> dollars = imagesNamed(contents, "smalldollar");
    ASSERT_EQ(dollars.size(), 6u);
    EXPECT_FLOAT_EQ(dollars[0]->x, 242);
    EXPECT_FLOAT_EQ(dollars[0]->y, 78);
    const std::vector<qe::Image*> cross = imagesNamed(contents, "cross-close");
    ASSERT_EQ(cross.size(), 1u);
    EXPECT_FLOAT_EQ(cross[0]->x, 240 + 190 + 25);
    EXPECT_FLOAT_EQ(cross[0]->y, 160 - 151.5f + 19);
    creator::PushButton* buy = coinStore().buyButton();
    ASSERT_NE(buy, nullptr);
    EXPECT_FLOAT_EQ(buy->x, 240);
    // Puts the button's y at 300 - 18.5 = 281.5, the spot that the tap at (240, 281) in the
    // purchase test relies on.
    EXPECT_FLOAT_EQ(buy->y + 37.f / 2, 300);
}

TEST_F(CreditsStoreTest, RowSixIsCheckedFirstAndAChosenRowIsKeptThroughTheRun) {
    startRun();
    ctx().openCoinStore();
    advance(500);
    ASSERT_TRUE(coinStore().isOpen());
    EXPECT_EQ(checkedRow(*coinStore().contents()), 6);
    // The y is that of row 2's check mark: 77 + 32 + 2 = 111.
    app->input().queueTap(200, 77 + 32 + 2);  // row 2
    advance(20);
    EXPECT_EQ(coinStore().selected(), 2);
    EXPECT_EQ(checkedRow(*coinStore().contents()), 2);
    app->input().queueTap(20, 300);  // outside the panel
    advance(20);
    EXPECT_FALSE(coinStore().isOpen());
    // The store object outlives its window, so the second opening must show row 2 again and not
    // fall back to row 6.
    ctx().openCoinStore();
    advance(500);
    EXPECT_EQ(checkedRow(*coinStore().contents()), 2);
    app->input().queueTap(240 + 190 + 25, 160 - 151.5f + 19);  // the cross: reaches the dim layer
    advance(20);
    EXPECT_FALSE(coinStore().isOpen());
}

TEST_F(CreditsStoreTest, KeysMoveTheSelectionBuyAndClose) {
    startRun();
    ctx().openCoinStore();
    advance(500);
    // From the initial row 6, three steps up reach 3 and one down gives 4. The four keys are
    // queued together and must all be handled, in order, by the one advance.
    for (const char* key : {"up", "up", "up", "down"}) app->input().queueKey(key, qe::KeyPhase::Down);
    advance(20);
    EXPECT_EQ(coinStore().selected(), 4);
    // Two steps would reach row 6 from row 4; the other six must neither wrap round to row 1 nor
    // leave the list.
    for (int i = 0; i < 8; ++i) app->input().queueKey("down", qe::KeyPhase::Down);
    advance(20);
    EXPECT_EQ(coinStore().selected(), 6);  // stays on the last row
    app->input().queueKey("enter", qe::KeyPhase::Down);
    advance(20);
    ASSERT_TRUE(topAlert());
    EXPECT_EQ(topAlert()->title, qe::SandboxStore::kTitle);
    app->input().queueKey("escape", qe::KeyPhase::Down);  // the dialog hears it first: Cancel
    // The cancelled purchase has to be answered as well as the dialog closed. The store window
    // must not react to the same key press, so a second escape is needed to close it.
    advance(40);
    EXPECT_FALSE(topAlert());
    EXPECT_TRUE(coinStore().isOpen());
    EXPECT_DOUBLE_EQ(globals().appdata.coins, 800);
    app->input().queueKey("escape", qe::KeyPhase::Down);
    advance(20);
    EXPECT_FALSE(coinStore().isOpen());
}

TEST_F(CreditsStoreTest, APurchaseClosesTheWindowAndCountsTheCoinsOfThePackageBought) {
    Run run;
    run.store.answerDelayMs = 1000;
    startRun(run);
    ctx().openCoinStore();
    advance(500);
    coinStore().select(2);
    app->input().queueTap(240, 281);  // the buy button
    advance(20);
    press(1);
    // The payment must follow the package that was bought: package 2 pays 110000, whereas reading
    // the selection on completion would pay package 5's 6900.
    coinStore().select(5);  // changed while the purchase is pending
    // Only about half of the 1000 ms answer delay has passed here, so the window must still be
    // open; the next 600 ms go beyond it.
    advance(500);
    EXPECT_TRUE(coinStore().isOpen());
    advance(600);
    EXPECT_FALSE(coinStore().isOpen());
    EXPECT_DOUBLE_EQ(globals().appdata.coins, 800 + 110000);
    // The event carries the new balance, 800 + 110000, not the amount added, and it is sent once.
    EXPECT_EQ(coinEvents, std::vector<double>{110800});
    EXPECT_EQ(savedPlayer().store_transactions.size(), 1u);
    EXPECT_DOUBLE_EQ(savedPlayer().coins, 110800);
}

TEST_F(CreditsStoreTest, ACancelledOrFailedPurchaseLeavesTheWindowOpen) {
    for (bool fail : {false, true}) {
        Run run;
        run.store.failPurchases = fail;
        startRun(run);
        ctx().openCoinStore();
        advance(500);
        coinStore().buy();
        // To reach the failure the purchase must be confirmed with button 1, since the store
        // refuses it afterwards; button 2 cancels it in the dialog.
        press(fail ? 1 : 2);
        advance(20);
        EXPECT_TRUE(coinStore().isOpen());
        EXPECT_DOUBLE_EQ(globals().appdata.coins, 800);
        // The "Oops!" alert belongs to failures alone: a player who cancelled must see no alert.
        EXPECT_EQ(fail, topAlert() && topAlert()->title == "Oops!");
        // The next pass builds a new app, so this run's context and store have to go first;
        // TearDown would end only the last run.
        endRun();
    }
}

TEST_F(CreditsStoreTest, ThePurchaseCompletingAfterTheWindowClosedIsStillPaid) {
    Run run;
    run.store.answerDelayMs = 1000;
    startRun(run);
    ctx().openCoinStore();
    advance(500);
    coinStore().buy();
    press(1);
    // Closing must not drop the pending purchase. Row 6 is selected by default, so 2000 coins with
    // no bonus are due and 800 becomes 2800.
    coinStore().close();
    advance(1100);
    EXPECT_DOUBLE_EQ(globals().appdata.coins, 2800);
}

}  // namespace
}  // namespace game::test
