#include "game/core/records/save_files.h"
#include "game/core/standins/social.h"
#include "tests/game/slot/controls/controls_fixture.h"

namespace game::slot::test {
namespace {

class NoCoinsWindow : public ControlsFixture {
public:
    void SetUp() override {
        ControlsFixture::SetUp();
        globals().appdata.coins = 9;  // below the lowest bet of 10
    }
};

TEST_F(NoCoinsWindow, OpensWhenNoLevelIsAffordableAndSpendsNothing) {
    ASSERT_TRUE(open());
    // Level 2 is shown first so that the later check proves the refused spin does not lower the
    // bet.
    controls->showBetLevel(2);
    tap(controls->spinBtn);
    EXPECT_TRUE(spinsAt.empty());
    EXPECT_DOUBLE_EQ(coins(), 9);
    EXPECT_FALSE(ctx().saves.readAppData("appdata"));  // nothing was saved
    EXPECT_EQ(count("coinsAmountUpdate"), 0);
    EXPECT_EQ(face(), "spin");
    EXPECT_FALSE(scene->spin().spinButton.hasTapped);
    EXPECT_EQ(scene->betLevel(), 2);
    ASSERT_TRUE(controls->noCoinsGroup);
    // It drops in from above over 700 ms.
    EXPECT_LT(controls->noCoinsGroup->y, -200);
    advance(720);
    EXPECT_FLOAT_EQ(controls->noCoinsGroup->y, 0);
    saveFrame("controls-no-coins.png");
    // The spin button underneath is blocked.
    tap(controls->spinBtn);
    EXPECT_TRUE(spinsAt.empty());
    // The close area at the top right.
    tap(controls->noCoinsClose);
    advance(450);
    EXPECT_FALSE(controls->noCoinsGroup);
    EXPECT_FALSE(controls->noCoinsBlocker);
}

TEST_F(NoCoinsWindow, ShopClosesTheWindowAndOpensTheCoinStore) {
    ASSERT_TRUE(open());
    int stores = 0;
    controls->openCoinStore = [&stores] { ++stores; };
    tap(controls->spinBtn);
    advance(720);
    tap(controls->shopButton);
    tap(controls->shopButton);  // a second touch closes nothing more
    // The callback waits for the closing slide, and the second tap must not queue it again: 0 now,
    // 1 after 450 ms.
    EXPECT_EQ(stores, 0);
    advance(450);
    EXPECT_EQ(stores, 1);
    EXPECT_FALSE(controls->noCoinsGroup);
}

TEST_F(NoCoinsWindow, InvitingANewFriendPaysTwoHundredOnce) {
    ASSERT_TRUE(open());
    standins::Social social;
    controls->social = &social;
    tap(controls->spinBtn);
    advance(720);
    struct Answer {
        std::optional<std::string> response;
        double coinsAfter;
    };
    // The rows share one balance and run in order: 9 + 200 = 209, three answers that pay nothing,
    // then 209 + 200 = 409 for friend8.
    const Answer answers[] = {
        {"fbconnect://success?request=1&to=friend7", 209},
        {"fbconnect://success?request=2&to=friend7", 209},  // the same friend pays once
        {"fbconnect://success", 209},                        // no friend named
        {std::nullopt, 209},                                 // cancelled
        {"fbconnect://success?request=3&to=friend8", 409},
    };
    for (const Answer& a : answers) {
        social.scriptLogin(true);
        social.scriptDialog(a.response);
        tap(controls->facebookButton);
        EXPECT_DOUBLE_EQ(coins(), a.coinsAfter) << a.response.value_or("cancelled");
    }
    EXPECT_EQ(globals().appinfo.invitedFacebookFriends.size(), 2u);
    EXPECT_EQ((*ctx().saves.readAppData("appinfo"))["invitedFacebookFriends"].size(), 2u);
    EXPECT_EQ((*ctx().saves.readAppData("appdata"))["coins"], 409);
    // A failed login invites nobody.
    social.scriptLogin(false);
    // The answer names a new friend, so it is the failed login that must keep the coins at 409.
    social.scriptDialog("fbconnect://success?request=4&to=friend9");
    tap(controls->facebookButton);
    EXPECT_DOUBLE_EQ(coins(), 409);
}

}  // namespace
}  // namespace game::slot::test
