// Skippable win shows on the machine: a click or Space ends a big or epic win show at once
// with the win counted up, and the spin pays exactly what it pays when the show plays out.
#include "game/celebrations/show_skip.h"

#include "game/core/records/save_files.h"
#include "game/core/ui/strings.h"
#include "tests/game/slot/controls/controls_fixture.h"

namespace game::slot::test {
namespace {

class ShowSkip : public ControlsFixture {
public:
    void SetUp() override {
        ControlsFixture::SetUp();
        // The test counts this event, so it has to be on the fixture's watch list.
        watched.push_back("animationComplete");
        useOrdinaryOdds();
    }
    // Columns 1-3 show cherries in the top two rows: two lines of three, 10 x the bet.
    void scriptBigWin() {
        // Each line of three cherries pays 5 x the bet, so two lines at a bet of 10 win 100.
        // Columns 4 and 5 hold no cherry, which keeps the lines at three.
        scriptColumn(1, {1, 1, 2});
        scriptColumn(2, {1, 1, 3});
        scriptColumn(3, {1, 1, 2});
        scriptColumn(4, {2, 3, 2});
        scriptColumn(5, {3, 2, 3});
    }
    // Every row of columns 1-3 shows cherries: 25 x the bet.
    void scriptEpicWin() {
        // Nine cherries complete five lines, 5 x 5 = 25 x the bet, or 250 coins at a bet of 10.
        for (int c = 1; c <= 3; ++c) scriptColumn(c, {1, 1, 1});
        scriptColumn(4, {2, 3, 2});
        scriptColumn(5, {3, 2, 3});
    }
    [[nodiscard]] bool showing() const { return scene->celebrations().hasSpecWinGroup(); }
};

TEST_F(ShowSkip, ASkippedShowPaysWhatTheFullShowPays) {
    enum class End { PlaysOut, Click, Space, ClickWhileOff, SpaceWhileOff };
    struct Case {
        const char* name;
        bool epic;
        End end;
        bool skipped;
    };
    const Case cases[] = {
        {"big win played out", false, End::PlaysOut, false},
        {"big win, a click", false, End::Click, true},
        {"epic win played out", true, End::PlaysOut, false},
        {"epic win, Space", true, End::Space, true},
        {"epic win, a click", true, End::Click, true},
        {"setting off: a click", true, End::ClickWhileOff, false},
        {"setting off: Space", false, End::SpaceWhileOff, false},
    };
    // The machine is opened once and every case plays on it, so coins and event counts carry over.
    // That is why each pass takes its own baselines before the tap.
    ASSERT_TRUE(open());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool off = c.end == End::ClickWhileOff || c.end == End::SpaceWhileOff;
        // Changed while the machine is open, so the setting has to take effect without reloading
        // the scene.
        ctx().preferences.skipShows = !off;
        if (c.epic) scriptEpicWin();
        else scriptBigWin();
        // Taken before the tap, so the difference checked at the end includes the stake.
        const double before = coins();
        const int completes = count("animationComplete");
        tap(controls->spinBtn);
        while (!showing() && now() < 600000) frames(1);
        ASSERT_TRUE(showing());
        EXPECT_EQ(scene->celebrations().activeSpecWinGroup(), c.epic ? "epicWin" : "bigWin");
        const double win = scene->gVariables().winAmount;
        EXPECT_DOUBLE_EQ(win, c.epic ? 250 : 100);
        frames(40);  // well into the show: the picture has landed
        ASSERT_TRUE(showing());
        const double shownAt = now();
        auto playing = [this](const char* key) { return ctx().sounds.sounds()[key].isPlaying; };
        EXPECT_TRUE(playing("earthquake")) << "the landed picture's sounds play";
        switch (c.end) {
            case End::PlaysOut:
                break;
            case End::Click:
            case End::ClickWhileOff:
                // A queued tap reaches the scene when the next frame runs, hence the single frame
                // after it.
                app->input().queueTap(240, 160);
                frames(1);
                break;
            case End::Space:
            case End::SpaceWhileOff:
                keyTap("space");
                break;
        }
        if (c.skipped) {
            EXPECT_FALSE(showing()) << "ended at once";
            // Exactly one more than the baseline: the skip must report the end of the show, and
            // must not report it twice.
            EXPECT_EQ(count("animationComplete"), completes + 1);
            EXPECT_EQ(controls->winAmount->text()->text(), creator::amountText(win)) << "counted up at once";
            EXPECT_FALSE(controls->winAmount->counting());
            EXPECT_FALSE(controls->coinsAmount->counting());
            EXPECT_FLOAT_EQ(scene->view()->x, 0) << "the shake stopped where it began";
            EXPECT_FALSE(playing("earthquake")) << "the show's sounds end with it";
            EXPECT_FALSE(playing("broken_glass"));
            bool swosh = false;  // the exit sound, due 3 s after the picture landed
            // Polled on every frame because a short sound could start and finish between two
            // checks. The 3500 ms limit leaves half a second beyond the moment the sound would be
            // due.
            while (now() < shownAt + 3500) {
                frames(1);
                swosh = swosh || playing("swosh");
            }
            EXPECT_FALSE(swosh) << "nor does the show's exit sound play later";
        } else {
            frames(2);
            EXPECT_TRUE(showing()) << "nothing skips it";
            while (showing() && now() < shownAt + 20000) frames(1);
            // A show cut short by the ignored input would fail here; the 20 s limit above keeps a
            // stuck show from hanging the test.
            EXPECT_GT(now() - shownAt, 3000) << "it played to its end";
        }
        EXPECT_FALSE(showing());
        runUntilIdle();
        // What the spin paid, the same however the show ended.
        EXPECT_DOUBLE_EQ(coins() - before, win - 10);
        EXPECT_DOUBLE_EQ(ctx().saves.readAppData("appdata").value()["coins"].get<double>(), coins());
        EXPECT_DOUBLE_EQ(controls->coinsAmount->value(), coins());
        EXPECT_TRUE(scene->gVariables().isGameReady);
    }
    // One spin per case: the tap or Space that ends a show must not also reach the spin button.
    EXPECT_EQ(spinsAt.size(), std::size(cases)) << "no skip started a spin";
}

TEST(ShowSkipKinds, OnlyTheWinShowsAreSkippable) {
    for (const char* kind : {"bigWin", "epicWin", "fiveInARow"}) EXPECT_TRUE(specWin::isSkippable(kind)) << kind;
    for (const char* kind : {"scatter", "bonus", "levelUp", ""}) EXPECT_FALSE(specWin::isSkippable(kind)) << kind;
}

}  // namespace
}  // namespace game::slot::test
