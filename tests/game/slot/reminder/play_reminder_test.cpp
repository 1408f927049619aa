// The play-time reminder on the machine: it appears once the chosen minutes of play have passed
// on the game's clock (not before, and never when off), waits for a spin to come to rest, ends
// autoplay, tells the time played and the coins won or lost, and its two buttons keep playing
// (the next one a full stretch later) or go back to the lobby, by mouse or keyboard.
#include "game/slot/reminder/play_reminder.h"

#include "game/core/session/play_session.h"
#include "tests/game/slot/controls/controls_fixture.h"

namespace game::slot::test {
namespace {

constexpr double kMinute = 60000;

class PlayReminderTest : public ControlsFixture {
public:
    reminder::PlayReminder* reminder = nullptr;

    bool openWith(int minutes) {
        ctx().preferences.reminderMinutes = minutes;
        useOrdinaryOdds();
        if (!open()) return false;
        for (int k = 0; k < scene->layers().contentGroup->numChildren() && !reminder; ++k)
            reminder = dynamic_cast<reminder::PlayReminder*>(scene->layers().contentGroup->child(k));
        return reminder != nullptr;
    }
};

TEST(PlayReminderWords, TimeAndCoinsReadPlainly) {
    EXPECT_EQ(reminder::playedText(59 * 1000), "less than a minute");
    EXPECT_EQ(reminder::playedText(kMinute), "1 minute");
    EXPECT_EQ(reminder::playedText(30 * kMinute + 59000), "30 minutes");
    EXPECT_EQ(reminder::playedText(60 * kMinute), "1 hour");
    EXPECT_EQ(reminder::playedText(125 * kMinute), "2 hours 5 minutes");
    EXPECT_EQ(reminder::netText(1250), "You are 1,250 coins up");
    EXPECT_EQ(reminder::netText(-300), "You are 300 coins down");
    EXPECT_EQ(reminder::netText(0.2), "You are even");
}

TEST_F(PlayReminderTest, ItAppearsAfterTheChosenPlayTimeAndKeepPlayingWaitsAFullStretch) {
    ASSERT_TRUE(openWith(30));
    const double opened = now();
    advance(30 * kMinute - 2000);
    EXPECT_FALSE(reminder->isOpen()) << "not before its time";
    advance(2000 + reminder::kCheckEveryMs + 100);
    ASSERT_TRUE(reminder->isOpen());
    EXPECT_EQ(count("cancelAutoPlay"), 1) << "it ends autoplay";
    saveFrame("reminder");
    // The keys: left and right go between the two buttons, space presses one.
    EXPECT_EQ(reminder->focusedButton(), 0);
    keyTap("right");
    EXPECT_EQ(reminder->focusedButton(), 1);
    keyTap("left");
    EXPECT_EQ(reminder->focusedButton(), 0);
    keyTap("space");
    EXPECT_FALSE(reminder->isOpen()) << "Keep playing";
    advance(300);
    EXPECT_TRUE(spinsAt.empty()) << "the space that kept playing spun nothing";
    EXPECT_EQ(app->scenes().currentName(), "slot");
    const double keptAt = now();
    EXPECT_GE(keptAt - opened, 30 * kMinute);

    // The next comes 30 minutes of play after the last one was shown; Escape keeps playing too.
    advance(30 * kMinute - 3000);
    EXPECT_FALSE(reminder->isOpen());
    advance(3000 + reminder::kCheckEveryMs + 100);
    ASSERT_TRUE(reminder->isOpen());
    keyTap("escape");
    EXPECT_FALSE(reminder->isOpen());
}

TEST_F(PlayReminderTest, ItWaitsForTheSpinToRestAndTakeABreakGoesToTheLobby) {
    ASSERT_TRUE(openWith(30));
    withoutShows();
    advance(30 * kMinute - 300);
    tap(controls->spinBtn);
    ASSERT_TRUE(scene->spin().spinInProgress);
    advance(300 + reminder::kCheckEveryMs + 50);
    ASSERT_TRUE(scene->spin().spinInProgress) << "the spin outlasts a check after the reminder is due";
    EXPECT_FALSE(reminder->isOpen()) << "due, but the reels still turn";
    runUntilIdle();
    advance(reminder::kCheckEveryMs + 100);
    ASSERT_TRUE(reminder->isOpen());
    EXPECT_FALSE(scene->spin().spinInProgress);
    // Nothing below is in reach: a tap on the spin button spins nothing.
    tap(controls->spinBtn);
    advance(300);
    EXPECT_EQ(spinsAt.size(), 1u);
    // The mouse on "Take a break".
    app->input().queueTap(reminder::PlayReminder::buttonX(1), reminder::PlayReminder::buttonY());
    frames(1);
    EXPECT_FALSE(reminder->isOpen());
    EXPECT_TRUE(std::holds_alternative<std::monostate>(globals().slot));
    const double played = session::playSession(ctx()).playedMs(now());
    leftScene();
    advance(2000);
    EXPECT_EQ(app->scenes().currentName(), "start");
    EXPECT_DOUBLE_EQ(session::playSession(ctx()).playedMs(now()), played) << "the lobby is no play time";
}

TEST_F(PlayReminderTest, OffMeansNever) {
    ASSERT_TRUE(openWith(0));
    advance(61 * kMinute);  // past the default's hour
    EXPECT_FALSE(reminder->isOpen());
}

}  // namespace
}  // namespace game::slot::test
