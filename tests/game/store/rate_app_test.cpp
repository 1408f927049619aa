/*
 * Checks when the player is asked to rate the app and what each answer does. The whole state is
 * one text in the player record: either "true" once rated, or a stage such as "f4" followed by
 * "false" and a count of entries. Each entry moves the count until it stands at the stage's limit,
 * and the next one prompts. Refusing moves on to a later stage, while rating opens the store page,
 * pays 2000 coins and ends the prompts.
 */
#include "game/store/rate_app.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game/store/store_fixture.h"

namespace game::test {
namespace {

using RateAppTest = StoreFixture;

// The entry that reaches the limit doesn't prompt yet: "f4 false 3" becomes "f4 false 4" quietly,
// and only the entry after it prompts, leaving the text as it was. In the last stage the count
// goes from 100 back to 1, so its limit is never reached. An empty or unreadable text starts again
// at "f4 false 1".
TEST(RateAppCount, EachEntryMovesTheTextAsTheCountingRuleSays) {
    struct Case {
        const char* before;
        const char* after;
        bool prompt;
    };
    for (const Case c : {
             Case{"f4 false 1", "f4 false 2", false},
             Case{"f4 false 3", "f4 false 4", false},
             Case{"f4 false 4", "f4 false 4", true},
             Case{"f20 false 9", "f20 false 10", false},
             Case{"f20 false 19", "f20 false 20", false},
             Case{"f20 false 20", "f20 false 20", true},
             Case{"f9999999 false 1", "f9999999 false 2", false},
             Case{"f9999999 false 99", "f9999999 false 100", false},
             Case{"f9999999 false 100", "f9999999 false 1", false},
             Case{"true", "true", false},
             Case{"", "f4 false 1", false},
             Case{"garbage", "f4 false 1", false},
         }) {
        const rateapp::Entry e = rateapp::countEntry(c.before);
        EXPECT_EQ(e.hasRated, c.after) << c.before;
        EXPECT_EQ(e.prompt, c.prompt) << c.before;
    }
    // Takes only the stage word and gives the full text of the next stage with its count at 1. The
    // last stage leads back to itself.
    EXPECT_EQ(rateapp::afterNope("f4"), "f20 false 1");
    EXPECT_EQ(rateapp::afterNope("f20"), "f9999999 false 1");
    EXPECT_EQ(rateapp::afterNope("f9999999"), "f9999999 false 1");
}

TEST_F(RateAppTest, ThePromptShowsOnTheFourthEntryAndAfterNopeOnTheTwentiethAfterThat) {
    startRun();
    std::vector<int> promptedAt;
    for (int entry = 1; entry <= 60; ++entry) {
        ctx().checkHasRated();
        if (auto top = topAlert()) {
            promptedAt.push_back(entry);
            EXPECT_EQ(top->title, "");
            EXPECT_EQ(top->buttons, (std::vector<std::string>{"Rate this app", "Nope"}));
            // The prompt must be answered before the next entry, or it would still be the newest
            // alert and that entry would be counted as prompting too.
            press(2);
        }
    }
    // Nope on entry 4 sets "f20 false 1". Entry 5 makes the count 2, entry 23 makes it 20 and
    // entry 24 prompts. The Nope there leads to the last stage, so entries 25 to 60 stay quiet.
    EXPECT_EQ(promptedAt, (std::vector<int>{4, 24}));
    EXPECT_EQ(savedPlayer().hasRated, globals().appdata.hasRated);
    EXPECT_DOUBLE_EQ(globals().appdata.coins, 800);
}

TEST_F(RateAppTest, ClosingWithoutAnswerShowsItAgainOnTheNextEntry) {
    startRun();
    globals().appdata.hasRated = "f4 false 4";
    ctx().checkHasRated();
    ASSERT_TRUE(topAlert());
    // Dismisses the alert without choosing a button. The count stays at its limit, so the very
    // next entry prompts again.
    app->dialogs().cancel(topAlert()->id);
    EXPECT_EQ(globals().appdata.hasRated, "f4 false 4");
    ctx().checkHasRated();
    EXPECT_TRUE(topAlert());
}

TEST_F(RateAppTest, RatingOpensTheStorePageAndPaysTwoThousandOnceWhicheverMessageWasShown) {
    for (bool isAlert : {true, false}) {
        startRun();
        // The flag only chooses the wording: the 2000 coins are paid even when the message shown
        // doesn't promise them.
        globals().isAlert = isAlert;
        globals().appdata.hasRated = "f20 false 20";
        ctx().checkHasRated();
        ASSERT_TRUE(topAlert());
        EXPECT_EQ(topAlert()->message,
                  isAlert ? "Please help us out by rating this app on the store and receive 2000 free coins!"
                          : "If you find this app helpful, please help us out by rating it on the store. It would help "
                            "us a lot!");
        press(1);
        EXPECT_DOUBLE_EQ(globals().appdata.coins, 2800);
        EXPECT_EQ(coinEvents, std::vector<double>{2800});
        EXPECT_EQ(savedPlayer().hasRated, "true");
        EXPECT_DOUBLE_EQ(savedPlayer().coins, 2800);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], ctx().settings.storePageUrl.at("google"));
        // More entries than either limit of 4 or 20, so a count that was still running would
        // prompt within them.
        for (int i = 0; i < 30; ++i) ctx().checkHasRated();
        EXPECT_FALSE(topAlert());
        EXPECT_DOUBLE_EQ(globals().appdata.coins, 2800);
        endRun();
        // The saved "true" and the 2800 coins would otherwise be loaded by the second pass, which
        // has to begin as a new player. The opened addresses are cleared by hand because ending a
        // run leaves them in place.
        std::filesystem::remove_all(dir / "documents");
        opened.clear();
    }
}

}  // namespace
}  // namespace game::test
