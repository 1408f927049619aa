// The free bonus chest in the lobby: checking, the countdown from the server's time, the
// collection and its failures, and the tutorial of a new player.
#include <gtest/gtest.h>

#include "tests/game/lobby/lobby_fixture.h"

namespace game::test {
namespace {

using State = lobby::BonusBar::State;

// Plays the server for the chest: the bar asks for the time when it is created and again at each
// collection, and a test answers with a body and status of its choice. The first answer decides
// between counting down and collectable; the answer to a collection pays and sets the next due
// time, or puts the chest back on offer. Globals such as the due time, the amount and
// `initialLaunch` have to be set before `opened`, because the scene reads them while it is built.
class Chest : public LobbyFixture {
protected:
    lobby::BonusBar* bar() { return scene()->bonusBar(); }
    std::string label() { return bar()->label()->text; }
    // A fatal assertion in here leaves only this helper, not the test that called it.
    void opened() {
        openLobby();
        ASSERT_NE(scene(), nullptr);
        ASSERT_EQ(chestRequests().size(), 1u) << "asked for the time once, at creation";
    }
};

TEST_F(Chest, CountsDownFromTheServersTimeToZeroThenOpens) {
    globals().initialLaunch = false;
    // Due at server second 1003. The answer "1000" leaves 3 seconds, shown as 00:00:03.
    globals().appdata.bonus = 1000.0 + 3;
    opened();
    EXPECT_EQ(label(), "Checking");
    answerChest("1000");
    EXPECT_EQ(bar()->state(), State::CountingDown);
    EXPECT_EQ(label(), "00:00:03");
    // Half a second of offset puts the checks below midway between ticks, so a few milliseconds
    // either way don't change the label.
    runFor(500);  // between two ticks from here on
    EXPECT_EQ(label(), "00:00:03");
    for (const char* expected : {"00:00:02", "00:00:01", "00:00:00"}) {
        runFor(1000);
        EXPECT_EQ(label(), expected);
    }
    EXPECT_EQ(bar()->state(), State::CountingDown) << "zero still counts";
    runFor(1000);
    EXPECT_EQ(bar()->state(), State::Collectable);
    EXPECT_EQ(bar()->pictureName(), "bonusbar_collect.png");
    EXPECT_TRUE(bar()->shine()->isVisible);
    EXPECT_EQ(label(), "");
    // The record holds a number while a due time is running and a string once the chest is
    // waiting.
    EXPECT_TRUE(std::holds_alternative<std::string>(globals().appdata.bonus));
}

TEST_F(Chest, ANewPlayerCollectsAtOnceTheAmountAsAtCreation) {
    globals().initialLaunch = false;
    // No due time is set here, so the first answer makes the chest collectable whatever its
    // number.
    globals().bonusCollectTime = 3600;
    globals().bonusReceiveAmount = 400;
    opened();
    answerChest("5000");
    ASSERT_EQ(bar()->state(), State::Collectable);
    globals().bonusReceiveAmount = 900;  // a level-up elsewhere raised it meanwhile

    EXPECT_TRUE(bar()->collect());
    EXPECT_EQ(bar()->state(), State::Collecting);
    ASSERT_NE(bar()->spinner(), nullptr);
    EXPECT_FALSE(bar()->collect()) << "a second touch during a collection does nothing";
    // The refused second touch must not have sent a request of its own, or the chest could pay
    // twice.
    ASSERT_EQ(chestRequests().size(), 1u);
    answerChest("5010");
    // Pays the 400 in force when the bar was created, not the 900 set since.
    EXPECT_EQ(globals().appdata.coins, 800 + 400);
    ASSERT_TRUE(std::holds_alternative<double>(globals().appdata.bonus));
    // The next due time counts from the answer to the collection, not from the earlier 5000: 5010
    // + 3600 = 8610.
    EXPECT_EQ(std::get<double>(globals().appdata.bonus), 5010 + 3600);
    auto stored = ctx().saves.readAppData("appdata");
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["bonus"], 8610);
    EXPECT_EQ((*stored)["coins"], 1200);
    EXPECT_EQ(label(), "01:00:00");
    EXPECT_EQ(bar()->spinner(), nullptr);
    // One tick falls within 1500 ms, so one second is gone from the hour.
    runFor(1500);
    EXPECT_EQ(label(), "00:59:59");
}

TEST_F(Chest, AFailedCollectionPaysNothingAndOffersTheChestAgain) {
    globals().initialLaunch = false;
    opened();
    answerChest("5000");
    ASSERT_TRUE(bar()->collect());
    // An error status ends the collection: spinner gone, no coins, and the chest can be tried
    // again without reopening the lobby.
    answerChest("down", 500);
    EXPECT_EQ(bar()->spinner(), nullptr) << "no spinner turning for good";
    EXPECT_EQ(bar()->state(), State::Collectable);
    EXPECT_EQ(globals().appdata.coins, 800);
    // A broken answer is no answer either.
    ASSERT_TRUE(bar()->collect());
    // Status 200 but not a number, so it is treated like the failure above.
    answerChest("soon");
    EXPECT_EQ(bar()->state(), State::Collectable);
    EXPECT_EQ(globals().appdata.coins, 800);
    // Then one that works pays once.
    ASSERT_TRUE(bar()->collect());
    answerChest("6000");
    EXPECT_EQ(globals().appdata.coins, 1200);
}

TEST_F(Chest, BrokenFirstAnswersKeepItChecking) {
    globals().initialLaunch = false;
    opened();
    // A negative time is refused as well. With no valid time known the bar stays in its first
    // state, and `collect` does nothing there.
    answerChest("-12");
    EXPECT_EQ(bar()->state(), State::Checking);
    EXPECT_EQ(label(), "Checking");
    EXPECT_FALSE(bar()->collect());
}

TEST_F(Chest, TheTutorialOfANewPlayerClosesOnTheCollectionAndThenTheAnnouncementComes) {
    // First lobby of the run, tutorial not yet seen, a chest waiting.
    opened();
    EXPECT_EQ(showAlerts, 0) << "the announcement waits for the tutorial";
    answerChest("5000");
    runFor(1500);
    qe::Image* tutorial = scene()->controls()->tutorial();
    ASSERT_NE(tutorial, nullptr);
    EXPECT_GT(tutorial->alpha, 0.9f);
    // Over the blocker that takes the touches, under the bar that is touched.
    qe::Group* top = tutorial->parent();
    ASSERT_EQ(bar()->group()->parent(), top);
    // Exactly one place below the bar in the same group. Any higher and the picture would cover
    // the chest it points to.
    EXPECT_EQ(top->indexOf(tutorial) + 1, top->indexOf(bar()->group()));
    // The tutorial closes when the collection starts, before the server answers, and that also
    // releases the announcement.
    ASSERT_TRUE(bar()->collect());
    EXPECT_EQ(scene()->controls()->tutorial(), nullptr);
    EXPECT_TRUE(globals().appdata.has_seen_tutorial);
    EXPECT_EQ(showAlerts, 1);
    answerChest("5001");
    auto stored = ctx().saves.readAppData("appdata");
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["has_seen_tutorial"], true);
}

TEST_F(Chest, ACollectionBeforeTheTutorialFadesInLeavesNoTutorial) {
    opened();
    answerChest("5000");
    // Stops before the delayed picture appears, so the collection must also cancel what is still
    // to come.
    runFor(300);
    EXPECT_EQ(scene()->controls()->tutorial(), nullptr) << "its picture comes a second on";
    ASSERT_TRUE(bar()->collect());
    EXPECT_TRUE(globals().appdata.has_seen_tutorial);
    EXPECT_EQ(showAlerts, 1);
    // Well past the time the picture was due: it must not turn up after all.
    runFor(2000);
    EXPECT_EQ(scene()->controls()->tutorial(), nullptr);
}

TEST_F(Chest, WithoutAChestTheFirstLobbyShowsNoTutorialAndNoAnnouncement) {
    // Due at 99999 while the server says 5000, so the chest counts down and there is nothing for a
    // tutorial to point to.
    globals().appdata.bonus = 99999.0;
    opened();
    answerChest("5000");
    runFor(2000);
    EXPECT_EQ(scene()->controls()->tutorial(), nullptr);
    EXPECT_EQ(showAlerts, 0);
}

}  // namespace
}  // namespace game::test
