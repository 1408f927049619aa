#include <fstream>

#include <gtest/gtest.h>

#include "game/core/standins/analytics.h"
#include "game/core/standins/push.h"
#include "game/core/standins/social.h"
#include "tests/game/core/temp_dir.h"

namespace game::standins {
namespace {

TEST(AnalyticsStandin, AppendsOneJsonLinePerEvent) {
    test::TempDir dir;
    Analytics a;
    a.logEvent("early");  // before start: dropped
    a.init("KEY123", dir.path());
    a.logEvent("Level 2");
    a.logEvent("Level 3");
    // The logger is still alive while its file is read, so each line must have reached the file by
    // the time logEvent returns.
    std::ifstream in(a.file());
    std::string line;
    std::vector<nlohmann::json> lines;
    while (std::getline(in, line)) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "Level 2");
    EXPECT_EQ(lines[1]["event"], "Level 3");
    EXPECT_EQ(lines[1]["key"], "KEY123");
    // The count covers written events only: the dropped "early" takes no number, so "Level 3" is
    // 2.
    EXPECT_EQ(lines[1]["n"], 2);
}

TEST(PushStandin, TokenIsStablePerInstallAndNotificationsArrive) {
    test::TempDir dir;
    std::mt19937_64 rng(1);
    std::vector<PushEvent> seen;
    Push first;
    first.start(dir.path(), rng, [&](const PushEvent& e) { seen.push_back(e); });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].type, "remoteRegistration");
    EXPECT_EQ(seen[0].token.size(), 64u);

    // A different seed would give a different token if one were drawn again, so equal tokens show
    // that the folder's own is reused.
    std::mt19937_64 other(99);
    Push second;  // the next start of the same install
    second.start(dir.path(), other, [&](const PushEvent& e) { seen.push_back(e); });
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].token, seen[0].token);

    test::TempDir otherInstall;
    Push third;
    // Starting without a listener is allowed, and a new folder gets a new token.
    third.start(otherInstall.path(), other, nullptr);
    EXPECT_NE(third.token(), seen[0].token);

    second.inject("Big news", {{"url", "https://example.test/news"}});
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2].type, "remote");
    EXPECT_EQ(seen[2].alert, "Big news");
    EXPECT_EQ(seen[2].custom["url"], "https://example.test/news");
}

TEST(SocialStandin, LoginAndInviteAskThePlayer) {
    Social s;
    std::vector<std::string> titles;
    // Captured by reference, so changing it steers the next question: button 2 agrees, button 1
    // cancels.
    int answer = 2;
    s.setAsk([&](const std::string& title, const std::string&, const std::vector<std::string>& buttons,
                 std::function<void(int)> done) {
        titles.push_back(title);
        EXPECT_EQ(buttons.size(), 2u);
        done(answer);
    });
    std::vector<SocialEvent> events;
    auto listen = [&](const SocialEvent& e) { events.push_back(e); };
    s.login("1234", {"publish_actions"}, listen);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, "session");
    EXPECT_FALSE(events[0].isError);
    EXPECT_TRUE(s.loggedIn());

    answer = 1;
    s.showDialog("apprequests", listen);
    EXPECT_EQ(events.back().phase, "cancelled");
    answer = 2;
    s.showDialog("apprequests", listen);
    EXPECT_EQ(events.back().phase, "completed");
    EXPECT_NE(events.back().response.find("&to="), std::string::npos);
    EXPECT_EQ(titles.size(), 3u);

    // Scripted answers bypass the dialog.
    s.scriptLogin(false);
    s.login("1234", {"publish_actions"}, listen);
    EXPECT_TRUE(events.back().isError);
    s.scriptDialog("fbconnect://success?request=9&to=abc");
    s.showDialog("apprequests", listen);
    EXPECT_EQ(events.back().response, "fbconnect://success?request=9&to=abc");
    // Still the three questions from before: one login and two invitations.
    EXPECT_EQ(titles.size(), 3u);
    EXPECT_FALSE(GameNetwork{}.signedIn());
}

}  // namespace
}  // namespace game::standins
