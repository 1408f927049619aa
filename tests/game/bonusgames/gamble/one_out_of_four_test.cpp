/*
 * Plays the pick-a-card gamble through the real app with taps, keys and a clock the tests move by
 * hand. A winning pick raises the stake, shows its result for delayMs and then brings a new deal,
 * until the player takes the win, loses or has won five times. Each ending sends one
 * "finishedGambleGlobal" event, and the tests read the outcome from there. The cards are shuffled,
 * so a test first asks cardWith for a winner or loser of the current deal, and has to ask again
 * after each new deal or mode switch.
 */
#include "game/bonusgames/gamble/one_out_of_four.h"

#include <gtest/gtest.h>

#include "tests/game/bonusgames/gamble/gamble_fixture.h"

namespace game::test {
namespace {

using gamble::Outcome;
using OneOutOfFourTest = GambleFixture;

// The whole event an ending should send: the amount paid, the opening stake (not the last one) and
// whether the player won.
creator::Event finishedWith(std::int64_t win, std::int64_t old, bool w) {
    return {{"name", "finishedGambleGlobal"}, {"winAmount", win}, {"oldWinAmount", old}, {"won", w}};
}
// Drops the one field that finishedWith doesn't set, so the events can be compared whole. The
// event comes by value, so the recorded one stays as it was.
creator::Event fields(creator::Event e) {
    e.erase("self_listenerid");
    return e;
}

TEST_F(OneOutOfFourTest, TakeWinBeforeAnyPickKeepsTheOpeningStake) {
    gamble::OneOutOfFour* g = open("double", 500);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(onStage(g));
    EXPECT_EQ(app->stage().child(app->stage().numChildren() - 1), g);  // above everything
    EXPECT_EQ(g->buttons.size(), 4u);
    EXPECT_EQ(g->topMenu->text(), "Pick one out of four!");
    EXPECT_EQ(g->betLabel->text, "500");
    // The next win is 2 x 500, written with a dot between the thousands.
    EXPECT_EQ(g->winLabel->text, "1.000");
    advance(100);
    EXPECT_TRUE(finished.empty());
    tapTakeWin();
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(fields(finished[0]), finishedWith(500, 500, true));
    EXPECT_FALSE(onStage(g));
    // Zero means that the test's own "wonGamble" listener is gone too, the one that
    // KindsAndStakesThatOpenNothing counts. After an ending, a test that wants to hear these
    // events again must call listen() again.
    EXPECT_EQ(ctx().bus.runtimeListenerCount("wonGamble"), 0);
    EXPECT_EQ(ctx().bus.runtimeListenerCount("lostGamble"), 0);
    // A long wait, so that a timer left over from the game would show up as a second ending.
    advance(5000);
    EXPECT_EQ(finished.size(), 1u);  // once
}

TEST_F(OneOutOfFourTest, LossAfterWinsLosesTheWholeStake) {
    gamble::OneOutOfFour* g = open("double", 100);
    ASSERT_NE(g, nullptr);
    // The stake runs 100, 200, 400, and the pick after the loop loses all of it.
    for (std::int64_t expected : {200, 400}) {
        const int n = cardWith(*g, Outcome::Win);
        tapCard(*g, n);
        ASSERT_FALSE(won.empty());
        EXPECT_EQ(won.back()["tapped"], n);
        EXPECT_EQ(g->rules.stake(), expected);
        EXPECT_EQ(g->topMenu->text(), "You win " + std::to_string(expected) + "!");
        // Every face shows: gold on the pick, gray elsewhere; the backs are gone.
        for (const auto* c : g->buttons) {
            EXPECT_FALSE(c->btn->isVisible);
            EXPECT_EQ(c->color->isVisible, c->number == n);
            EXPECT_EQ(c->gray->isVisible, c->number != n);
        }
        // Kept only to compare addresses: a new deal replaces the group, so it must not be read
        // through this pointer later.
        const qe::Group* pickedDeal = g->dealGroup;
        // The checks stand 50 ms before and 50 ms after the end of the delay, which pins the
        // moment of the new deal between them.
        advance(delayMs - 50);
        EXPECT_EQ(g->dealGroup, pickedDeal);  // still showing the result
        advance(100);
        EXPECT_NE(g->dealGroup, pickedDeal);
        EXPECT_EQ(g->topMenu->text(), "Pick one out of four!");
        EXPECT_EQ(g->betLabel->text, std::to_string(expected));
    }
    const int loser = cardWith(*g, Outcome::Loss);
    tapCard(*g, loser);
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0]["tapped"], loser);
    EXPECT_EQ(g->topMenu->text(), "You lose!");
    EXPECT_EQ(won.size(), 2u);
    advance(delayMs - 50);
    EXPECT_TRUE(finished.empty());
    advance(100);
    ASSERT_EQ(finished.size(), 1u);
    // The old amount is the opening 100, not the 400 reached on the way, and nothing of the stake
    // is paid.
    EXPECT_EQ(fields(finished[0]), finishedWith(0, 100, false));
    EXPECT_FALSE(onStage(g));
}

TEST_F(OneOutOfFourTest, ModeSwitchKeepsStakeAndPicksAndChangesTheMultiplier) {
    gamble::OneOutOfFour* g = open("double", 100);
    ASSERT_NE(g, nullptr);
    tapCard(*g, cardWith(*g, Outcome::Win));  // 200, one pick
    // The switch works only while the game waits for a pick, so the result has to run out first.
    advance(delayMs + 20);
    // Remembered because a roll that was stopped and started again would also count as running.
    // The same channel shows that it went on.
    const auto channel = g->drumRoll.channel();
    tapModeSwitch();
    EXPECT_EQ(g->rules.mode(), "triple");
    EXPECT_EQ(g->buttons.size(), 3u);
    EXPECT_EQ(g->rules.stake(), 200);
    EXPECT_EQ(g->rules.picks(), 1);
    EXPECT_EQ(g->topMenu->text(), "Pick one out of three!");
    EXPECT_EQ(g->winLabel->text, "600");
    EXPECT_TRUE(g->drumRoll.isRunning());
    EXPECT_EQ(g->drumRoll.channel(), channel);  // the roll goes on, not restarted
    // The switch deals anew: three cards with one winner, where "double" had four cards.
    EXPECT_EQ(std::count_if(g->buttons.begin(), g->buttons.end(),
                            [](auto* c) { return c->outcome == Outcome::Win; }),
              1);
    tapCard(*g, cardWith(*g, Outcome::Win));
    EXPECT_EQ(g->rules.stake(), 600);
    advance(delayMs + 20);
    EXPECT_EQ(g->rules.mode(), "triple");  // the next deal keeps the mode
    tapModeSwitch();
    EXPECT_EQ(g->rules.mode(), "double");
    EXPECT_EQ(g->buttons.size(), 4u);
    tapCard(*g, cardWith(*g, Outcome::Win));
    // The modes mix freely over one game: 100 x 2 x 3 x 2 = 1200 after three picks.
    EXPECT_EQ(g->rules.stake(), 1200);
    EXPECT_EQ(g->rules.picks(), 3);
    advance(delayMs + 20);
    tapTakeWin();
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(fields(finished[0]), finishedWith(1200, 100, true));
}

TEST_F(OneOutOfFourTest, FifthWinningPickEndsTheGameWithoutASixthDeal) {
    struct Case {
        const char* mode;
        std::int64_t stake, result;
    };
    // Five wins in a row give 10 x 32 = 320 in "double" and 10 x 243 = 2430 in "triple".
    for (const Case& c : {Case{"double", 10, 320}, Case{"triple", 10, 2430}}) {
        SCOPED_TRACE(c.mode);
        finished.clear();
        // The first game's ending has taken listeners off the bus. Clearing the rest before
        // listen() keeps any event from being recorded twice in the second round.
        ctx().bus.removeAllRuntimeListeners();
        listen();
        gamble::OneOutOfFour* g = open(c.mode, static_cast<double>(c.stake));
        ASSERT_NE(g, nullptr);
        for (int pick = 1; pick <= 5; ++pick) {
            ASSERT_TRUE(g->isWaiting()) << pick;
            tapCard(*g, cardWith(*g, Outcome::Win));
            // No wait after the fifth pick, so that the checks below can watch its result from the
            // start.
            if (pick < 5) advance(delayMs + 20);
        }
        EXPECT_EQ(g->rules.picks(), 5);
        const qe::Group* lastDeal = g->dealGroup;
        advance(delayMs - 50);
        EXPECT_EQ(g->dealGroup, lastDeal);
        EXPECT_TRUE(finished.empty());
        advance(100);
        ASSERT_EQ(finished.size(), 1u);
        EXPECT_EQ(fields(finished[0]), finishedWith(c.result, c.stake, true));
        EXPECT_FALSE(onStage(g));
    }
}

TEST_F(OneOutOfFourTest, OnePickPerDealAndNothingDuringTheResult) {
    gamble::OneOutOfFour* g = open("double", 50);
    ASSERT_NE(g, nullptr);
    // The first pick wins, so a second one that slipped through would change the stake of 100 or
    // the pick count.
    const int winner = cardWith(*g, Outcome::Win);
    tapCard(*g, winner);
    for (int n = 1; n <= 4; ++n) tapCard(*g, n);  // the blocker takes these
    press("3");
    tapTakeWin();
    press("enter");
    tapModeSwitch();
    // One event in all, although every card, a key and the other buttons were tried. The count
    // comes before the events sent by hand below, which would add to it.
    EXPECT_EQ(won.size() + lost.size(), 1u);
    EXPECT_EQ(g->rules.stake(), 100);
    EXPECT_EQ(g->rules.picks(), 1);
    EXPECT_EQ(g->rules.mode(), "double");
    EXPECT_TRUE(finished.empty());
    // A "wonGamble" from anywhere else changes nothing either.
    ctx().bus.dispatchEvent("wonGamble", {{"tapped", 1}});
    // The second event arrives when the game is waiting for a pick again. It must not count as one
    // then either: only a card that is really picked may move the stake.
    advance(delayMs + 20);
    ctx().bus.dispatchEvent("wonGamble", {{"tapped", 1}});
    EXPECT_EQ(g->rules.stake(), 100);
    EXPECT_TRUE(g->isWaiting());
}

TEST_F(OneOutOfFourTest, KeysPickTakeTheWinAndStopAtTheGame) {
    int heardBelow = 0;
    // Stands for the scene under the game. It was added first and claims each key it hears, so any
    // key the game let through would be counted.
    app->input().addKeyListener([&](const qe::KeyEvent&) { return ++heardBelow, true; });
    gamble::OneOutOfFour* g = open("triple", 30);
    ASSERT_NE(g, nullptr);
    const int winner = cardWith(*g, Outcome::Win);
    // Both ways of naming a digit key are covered: the keypad for card 1, the plain digit for the
    // others.
    press(winner == 1 ? "keypad 1" : std::to_string(winner));
    ASSERT_EQ(won.size(), 1u);
    EXPECT_EQ(won[0]["tapped"], winner);
    advance(delayMs + 20);
    // Keys without a use here are still kept from the scene, as the zero in heardBelow shows
    // further down.
    press("4");  // no fourth card in mode "triple"
    press("space");
    EXPECT_EQ(g->rules.picks(), 1);
    press("enter");
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(fields(finished[0]), finishedWith(90, 30, true));
    EXPECT_EQ(heardBelow, 0);
    press("space");
    // A single press counts twice, as the key goes down and comes up.
    EXPECT_EQ(heardBelow, 2);  // once the game is gone, keys reach the scene again
}

TEST_F(OneOutOfFourTest, DrumRollLoopsUntilThePickAndStartsAgainWithTheNextDeal) {
    gamble::OneOutOfFour* g = open("double", 40);
    ASSERT_NE(g, nullptr);
    auto& table = ctx().sounds.sounds();
    EXPECT_TRUE(table.at("drumroll_start").isPlaying);
    EXPECT_FALSE(table.at("drumroll").isPlaying);
    // The length is read from the sound itself, so the test holds when the recording changes.
    const double opening = app->audio().durationMs(table.at("drumroll_start").sound);
    ASSERT_GT(opening, 0);
    advance(opening + 50);
    EXPECT_FALSE(table.at("drumroll_start").isPlaying);
    EXPECT_TRUE(table.at("drumroll").isPlaying);
    // Long enough to show that the roll repeats instead of ending by itself.
    advance(5000);
    EXPECT_TRUE(table.at("drumroll").isPlaying);  // looped
    tapCard(*g, cardWith(*g, Outcome::Win));
    advance(20);
    EXPECT_FALSE(table.at("drumroll").isPlaying);
    EXPECT_FALSE(g->drumRoll.isRunning());
    // With the 20 ms above, this ends 20 ms after the new deal, while the opening sound is still
    // playing.
    advance(delayMs);
    EXPECT_TRUE(g->drumRoll.isRunning());
    EXPECT_TRUE(table.at("drumroll_start").isPlaying);
    tapTakeWin();
    // Waits past the opening's length, because a roll stopped only halfway would go over to its
    // loop at that point.
    advance(opening + 50);
    EXPECT_FALSE(table.at("drumroll").isPlaying);  // stopped for good
    EXPECT_FALSE(table.at("drumroll_start").isPlaying);
}

TEST_F(OneOutOfFourTest, FaceTextShrinksUntilNarrowerThanTheCard) {
    // A short text keeps the full size of 34.
    EXPECT_EQ(gamble::fitFaceText("20"), 34);
    // The text is the prize for the stake below: 2 x 123456789 = 246913578.
    const float size = gamble::fitFaceText("246.913.578");
    EXPECT_LT(size, 34);
    gamble::OneOutOfFour* g = open("double", 123456789);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->faceTextSize, size);
    for (const auto* c : g->buttons) {
        if (c->outcome != Outcome::Win) continue;
        auto* face = dynamic_cast<creator::StrokeText*>(c->color);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->text, "246.913.578");
        EXPECT_LT(face->texts[0]->width(), 78);
        // One size up already reaches the limit of 78, so the text wasn't made smaller than
        // needed.
        face->texts[0]->setSize(size + 1);
        EXPECT_GE(face->texts[0]->width(), 78);  // the largest size that fits
    }
}

TEST_F(OneOutOfFourTest, NoTouchReachesTheSceneBelow) {
    int below = 0;
    // Centred at 240, 160, this covers x from -60 to 540 and y from -40 to 360. All four taps
    // below land on it, including those beyond the left and right edges of the screen.
    qe::Rect* scene = app->sceneLayer().emplace<qe::Rect>(600.f, 400.f);
    scene->x = 240;
    scene->y = 160;
    scene->addTouchListener([&](const qe::TouchEvent&) { return ++below, true; });
    gamble::OneOutOfFour* g = open("double", 10);
    ASSERT_NE(g, nullptr);
    for (auto [x, y] : {std::pair{240.f, 20.f}, {-30.f, 300.f}, {500.f, 160.f}, {240.f, 300.f}}) tap(x, y);
    EXPECT_EQ(below, 0);
    EXPECT_TRUE(g->isWaiting());
    tapTakeWin();
    tap(240, 160);
    // The game is gone, so one tap comes through as two touches, finger down and finger up.
    EXPECT_EQ(below, 2);
}

TEST_F(OneOutOfFourTest, KindsAndStakesThatOpenNothing) {
    EXPECT_EQ(gamble::makeDouble(ctx(), "highLow", "double", 100), nullptr);
    EXPECT_EQ(gamble::makeDouble(ctx(), "", "double", 100), nullptr);
    EXPECT_EQ(gamble::makeDouble(ctx(), "oneOutOfFour", "double", 0), nullptr);
    EXPECT_EQ(gamble::makeDouble(ctx(), "oneOutOfFour", "triple", -5), nullptr);
    // NaN makes every comparison false, so a check such as "stake <= 0" alone would let it pass.
    EXPECT_EQ(gamble::makeDouble(ctx(), "oneOutOfFour", "double", std::nan("")), nullptr);
    advance(100);
    EXPECT_TRUE(finished.empty());
    EXPECT_EQ(ctx().bus.runtimeListenerCount("wonGamble"), 1);  // only the test's own
}

TEST_F(OneOutOfFourTest, MachineSettingsReadTolerantly) {
    // A number written as text is accepted without a message.
    globals().slot_array["machineOptions"]["gambleDelayBetweenPlays"] = "250";
    EXPECT_EQ(gamble::readGambleSettings(globals(), ctx().services.temporary).delayBetweenPlaysMs, 250);
    EXPECT_TRUE(logged.empty());
    // Text that is no number, a negative number and null each give the default of 1000 and one
    // message that names the setting.
    for (const nlohmann::json& bad : {nlohmann::json("soon"), nlohmann::json(-1), nlohmann::json(nullptr)}) {
        globals().slot_array["machineOptions"]["gambleDelayBetweenPlays"] = bad;
        logged.clear();
        EXPECT_EQ(gamble::readGambleSettings(globals(), ctx().services.temporary).delayBetweenPlaysMs, 1000) << bad;
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find("gambleDelayBetweenPlays"), std::string::npos);
    }
    globals().slot_array["machineOptions"]["gambleDelayBetweenPlays"] = 300;
    globals().slot_array["slot_path"] = "../../secret/";
    logged.clear();
    const auto s = gamble::readGambleSettings(globals(), ctx().services.temporary);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(s.cardBack.find(".."), std::string::npos);
    // rfind from position 0 is a test for a prefix: the path is replaced by one inside the temp
    // folder.
    EXPECT_EQ(s.cardBack.rfind((dir / "temp").string(), 0), 0u);
    // The game still opens and plays, with the placeholder for a card back.
    gamble::OneOutOfFour* g = open("double", 10);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->buttons[0]->btn->isPlaceholder());
    tapCard(*g, 1);
    // The delay was set to 300 above, so the result of the pick is over by now, whichever card it
    // was.
    advance(320);
    // A losing pick has ended the game, and the game is gone: it is looked at only while it plays.
    EXPECT_TRUE(!finished.empty() || g->isWaiting());
}

TEST_F(OneOutOfFourTest, Screenshots) {
    gamble::OneOutOfFour* g = open("double", 1250);
    ASSERT_NE(g, nullptr);
    advance(400);
    ASSERT_TRUE(save("gamble-double.png"));
    EXPECT_FALSE(g->buttons[0]->btn->isPlaceholder());
    tapCard(*g, cardWith(*g, Outcome::Win));
    advance(100);
    ASSERT_TRUE(save("gamble-double-won.png"));
    // Lets the result end, since the mode can't be switched while it shows.
    advance(delayMs);
    tapModeSwitch();
    advance(100);
    tapCard(*g, cardWith(*g, Outcome::Loss));
    advance(100);
    ASSERT_TRUE(save("gamble-triple-lost.png"));
}

}  // namespace
}  // namespace game::test
