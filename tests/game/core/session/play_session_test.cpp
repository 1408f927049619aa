// The session's play time and net coins, and when the play-time reminder falls due.
#include "game/core/session/play_session.h"

#include <gtest/gtest.h>

#include "game/core/wallet/wallet.h"

namespace game::session {
namespace {

constexpr double kMinute = 60000;

// For 30 minutes the start at 5,000 makes the reminder due at 1,805,000 ms and not 1 ms sooner.
// Reported as shown at 1,805,700, it falls due again at 3,605,700: the new stretch counts from the
// showing, not from the due time.
TEST(PlaySession, TheReminderFallsDueAfterTheChosenMinutesOfPlayAndNotBefore) {
    struct Case {
        int minutes;
        double dueAtMs;  // < 0: never
    } cases[] = {{0, -1}, {30, 30 * kMinute}, {60, 60 * kMinute}, {120, 120 * kMinute}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minutes);
        PlaySession s;
        s.startPlaying(5000);  // the machine opened 5 s into the run
        const double start = 5000;
        if (c.dueAtMs < 0) {
            // Zero minutes turns the reminder off, however long the play.
            EXPECT_FALSE(s.reminderDue(start + 1000 * kMinute, c.minutes));
            continue;
        }
        EXPECT_FALSE(s.reminderDue(start + c.dueAtMs - 1, c.minutes));
        EXPECT_TRUE(s.reminderDue(start + c.dueAtMs, c.minutes));
        s.reminded(start + c.dueAtMs + 700);  // shown a little later, when the machine was at rest
        EXPECT_FALSE(s.reminderDue(start + c.dueAtMs + 700 + c.dueAtMs - 1, c.minutes))
            << "the next one a full stretch later";
        EXPECT_TRUE(s.reminderDue(start + c.dueAtMs + 700 + c.dueAtMs, c.minutes));
    }
}

TEST(PlaySession, OnlyTimeInAMachineCountsAndOnlyPlayMovesTheNet) {
    PlaySession s;
    // Nothing has been started yet, so no time counts.
    EXPECT_EQ(s.playedMs(10 * kMinute), 0);
    s.startPlaying(kMinute);
    s.startPlaying(2 * kMinute);  // already playing: the first start holds
    s.stopPlaying(21 * kMinute);  // 20 minutes in the first machine
    EXPECT_DOUBLE_EQ(s.playedMs(50 * kMinute), 20 * kMinute) << "the lobby doesn't count";
    EXPECT_FALSE(s.reminderDue(50 * kMinute, 30));
    s.startPlaying(60 * kMinute);
    // The 20 minutes from the first machine carry over, so the second, opened at minute 60, needs
    // only 10 more.
    EXPECT_FALSE(s.reminderDue(70 * kMinute - 1, 30));
    EXPECT_TRUE(s.reminderDue(70 * kMinute, 30));
    // The chosen length is passed with each question, so a change applies at once to the time
    // already played.
    EXPECT_FALSE(s.reminderDue(70 * kMinute, 60)) << "a longer stretch chosen meanwhile";

    using wallet::Reason;
    // The coins that count are -50 + 20 + 100 - 20 = 50. The other three reasons are skipped
    // although they are coins too, and the rubies below are skipped for their currency.
    for (auto [reason, amount] :
         {std::pair{Reason::Stake, -50.0}, std::pair{Reason::LineWin, 20.0}, std::pair{Reason::FeaturePayment, 100.0},
          std::pair{Reason::GambleCorrection, -20.0}, std::pair{Reason::Purchase, 5000.0},
          std::pair{Reason::Chest, 300.0}, std::pair{Reason::LevelPay, 250.0}})
        s.count(wallet::Entry{wallet::Currency::Coins, reason, amount, 0, true});
    s.count(wallet::Entry{wallet::Currency::Rubies, Reason::RubiesEarned, 40, 0, true});
    EXPECT_DOUBLE_EQ(s.netCoins(), 50) << "stakes, wins, features and gambles; not purchases, chests or level pay";
}

}  // namespace
}  // namespace game::session
