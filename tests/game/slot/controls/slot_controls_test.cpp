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
    EXPECT_EQ(scene->betLevel, 2);
    keyTap("down");
    keyTap("down");
    EXPECT_EQ(scene->betLevel, 3);  // wraps to the cap
    keyTap("up");
    EXPECT_EQ(scene->betLevel, 1);

    keyTap("space");
    ASSERT_EQ(spinsAt.size(), 1u);
    EXPECT_EQ(face(), "stop");
    keyTap("up");  // no bet changes during a spin
    EXPECT_EQ(scene->betLevel, 1);
    frames(3);
    keyTap("space");
    EXPECT_EQ(face(), "spin");
    EXPECT_TRUE(scene->spinButton.hasTapped);  // the stop is running
    runUntilReady();
    EXPECT_EQ(spinsAt.size(), 1u);
}

TEST_F(Keys, HoldingSpaceStartsAutoplayAndItsReleaseStartsNoSpin) {
    ASSERT_TRUE(open());
    scriptNoWin();
    key("space", true);
    key("space", true);  // a repeated key-down is the same press
    advance(scene->definition.machineOptions.autoSpinInitDelay);
    ASSERT_TRUE(scene->spinButton.autoPlay);
    ASSERT_EQ(spinsAt.size(), 1u);
    key("space", false);
    EXPECT_EQ(spinsAt.size(), 1u);
    EXPECT_EQ(face(), "autoplay");
    EXPECT_EQ(count("cancelAutoPlay"), 1);  // the press
}

TEST_F(Keys, EscapeLeavesLikeTheMapButtonAndMTogglesTheSound) {
    ASSERT_TRUE(open());
    keyTap("m");
    EXPECT_FALSE(sounds::isOn());
    EXPECT_TRUE(controls->volumeOff->isVisible);
    keyTap("m");
    EXPECT_TRUE(sounds::isOn());

    keyTap("space");
    keyTap("escape");  // refused during the spin
    advance(500);
    EXPECT_EQ(app->scenes().currentName(), "slot");
    runUntilReady();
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
    EXPECT_EQ(scene->betLevel, 1);
    EXPECT_EQ(app->scenes().currentName(), "slot");
    EXPECT_TRUE(spinsAt.empty());
}

TEST_F(ControlsFixture, GoToNextSlotRecordsTheMachineAndLoadsIt) {
    ASSERT_TRUE(open());
    globals().slot = 4;
    creator::dispatchEvent("goToNextSlot");
    EXPECT_EQ(creator::runtimeListenerCount("goToNextSlot"), 0);
    ASSERT_TRUE(globals().appdata.playing_slot);
    EXPECT_EQ(std::get<double>(*globals().appdata.playing_slot), 4);
    EXPECT_EQ((*creator::readAppData("appdata"))["playing_slot"], 4);
    leftScene();
    advance(500);
    EXPECT_EQ(app->scenes().currentName(), "loading");
    EXPECT_EQ(loadingParams["whatToLoad"], "slot");
}

}  // namespace
}  // namespace game::slot::test
