#include "game/core/audio/sounds.h"
#include "game/core/records/save_files.h"
#include "tests/game/slot/controls/controls_fixture.h"

namespace game::slot::test {
namespace {

class Keys : public ControlsFixture {
public:
    void SetUp() override {
        ControlsFixture::SetUp();
        useOrdinaryOdds();
        globals().maxBetLevel = 3;
    }
};

TEST_F(Keys, SpaceTapSpinsAndStopsAndUpDownChangeTheBet) {
    ASSERT_TRUE(open());
    scriptNoWin();
    keyTap("up");
    EXPECT_EQ(scene->betLevel(), 2);
    keyTap("down");
    keyTap("down");
    EXPECT_EQ(scene->betLevel(), 3);  // wraps to the cap
    keyTap("up");
    EXPECT_EQ(scene->betLevel(), 1);

    keyTap("space");
    ASSERT_EQ(spinsAt.size(), 1u);
    EXPECT_EQ(face(), "stop");
    keyTap("up");  // no bet changes during a spin
    EXPECT_EQ(scene->betLevel(), 1);
    frames(3);
    keyTap("space");
    EXPECT_EQ(face(), "spin");
    EXPECT_TRUE(scene->spin().spinButton.hasTapped);  // the stop is running
    runUntilReady();
    EXPECT_EQ(spinsAt.size(), 1u);
}

TEST_F(Keys, HoldingSpaceStartsAutoplayAndItsReleaseStartsNoSpin) {
    ASSERT_TRUE(open());
    scriptNoWin();
    key("space", true);
    key("space", true);  // a repeated key-down is the same press
    advance(scene->definition().machineOptions.autoSpinInitDelay);
    ASSERT_TRUE(scene->spin().spinButton.autoPlay);
    ASSERT_EQ(spinsAt.size(), 1u);
    key("space", false);
    EXPECT_EQ(spinsAt.size(), 1u);
    EXPECT_EQ(face(), "autoplay");
    EXPECT_EQ(count("cancelAutoPlay"), 1);  // the press
}

TEST_F(Keys, EscapeLeavesLikeTheMapButtonAndMTogglesTheSound) {
    ASSERT_TRUE(open());
    withoutShows();  // a win show covering the map button would refuse Escape for its own reason
    keyTap("m");
    EXPECT_FALSE(ctx().sounds.isOn());
    EXPECT_TRUE(controls->volumeOff->isVisible);
    keyTap("m");
    EXPECT_TRUE(ctx().sounds.isOn());

    keyTap("space");
    keyTap("escape");  // refused during the spin
    advance(500);
    EXPECT_EQ(app->scenes().currentName(), "slot");
    runUntilIdle();  // the map is refused until the spin's rubies have landed
    keyTap("escape");
    leftScene();
    advance(500);
    EXPECT_EQ(app->scenes().currentName(), "start");
}

TEST_F(Keys, KeysDoNothingWhileSomethingCoversTheButtons) {
    globals().appdata.coins = 0;
    ASSERT_TRUE(open());
    keyTap("space");  // opens the out-of-coins window
    ASSERT_TRUE(controls->noCoinsGroup);
    advance(800);
    for (const char* k : {"up", "down", "escape"}) keyTap(k);
    keyTap("space");
    EXPECT_EQ(scene->betLevel(), 1);
    EXPECT_EQ(app->scenes().currentName(), "slot");
    EXPECT_TRUE(spinsAt.empty());
}

TEST_F(ControlsFixture, GoToNextSlotRecordsTheMachineAndLoadsIt) {
    ASSERT_TRUE(open());
    globals().slot = 4;
    ctx().bus.dispatchEvent("goToNextSlot");
    EXPECT_EQ(ctx().bus.runtimeListenerCount("goToNextSlot"), 0);
    ASSERT_TRUE(globals().appdata.playing_slot);
    EXPECT_EQ(std::get<double>(*globals().appdata.playing_slot), 4);
    EXPECT_EQ((*ctx().saves.readAppData("appdata"))["playing_slot"], 4);
    leftScene();
    advance(500);
    EXPECT_EQ(app->scenes().currentName(), "loading");
    EXPECT_EQ(loadingParams["whatToLoad"], "slot");
}

}  // namespace
}  // namespace game::slot::test

namespace game::slot::test {
namespace {

// Frames of the controls (saved when QUELLARO_SLOT_SHOTS names a folder); the boxes and the
// spin button cover the background where they stand.
TEST_F(ControlsFixture, ControlsAreDrawnOverTheMachine) {
    useOrdinaryOdds();
    ASSERT_TRUE(open());
    advance(3000);  // the top bar's sparkles
    saveFrame("controls-rest.png");
    for (const qe::DisplayObject* o : std::initializer_list<const qe::DisplayObject*>{
             controls->coinsGroup, controls->betGroup, controls->winSquareGroup, controls->spinBtn,
             controls->mapButton, controls->increaseBtn, controls->decreaseBtn}) {
        float x = 0, y = 0;
        centre(o, x, y);
        const qe::Color c = pixelAt(static_cast<int>(x), static_cast<int>(y) - 8);
        EXPECT_FALSE(c.r == kBackground.r && c.g == kBackground.g && c.b == kBackground.b) << x << "," << y;
    }
    scriptColumn(1, {1, 2, 3});
    scriptColumn(2, {1, 3, 2});
    scriptColumn(3, {1, 3, 2});
    scriptColumn(4, {2, 2, 2});
    scriptColumn(5, {3, 3, 3});
    tap(controls->spinBtn);
    advance(500);
    saveFrame("controls-spinning.png");
    runUntilReady();
    advance(200);
    saveFrame("controls-win.png");
    EXPECT_TRUE(controls->doubleGroup->isVisible);
    press(controls->spinBtn);
    advance(scene->definition().machineOptions.autoSpinInitDelay + 300);
    saveFrame("controls-autoplay.png");
}

}  // namespace
}  // namespace game::slot::test
