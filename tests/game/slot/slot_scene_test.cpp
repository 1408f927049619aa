/*
 * Opens a real slot scene through the fixture and checks it from outside: its display tree, reel
 * columns, drawn pixels, alerts, log and bus listeners. The scene takes its setup from the
 * fixture's JSON definition, so a test that wants a different machine edits that definition before
 * openScene(). A refused definition makes openScene() return false but still leaves a scene to
 * question. After opening, spins start through startSpin() or the bus, and the tests step the game
 * on with frames() or runUntilReady().
 */
#include "game/slot/slot_scene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "game/core/context/context.h"
#include "game/core/bus/event_bus.h"
#include "game/core/ui/alerts.h"
#include "game/slot/wins/win_display.h"
#include "game/slot/top_menu/top_menu.h"
#include "tests/game/slot/slot_fixture.h"

namespace game::slot::test {
namespace {

class SlotSceneTest : public SlotFixture {};

TEST_F(SlotSceneTest, CreationBuildsTheLayersAndTheColumns) {
    ASSERT_TRUE(openScene());
    EXPECT_EQ(scene->view()->numChildren(), 6);
    // child() counts from 0, so index 5 is the last of the six layers. Inserting or reordering a
    // layer shifts these indexes.
    EXPECT_EQ(scene->view()->child(0), scene->layers().contentGroup);
    EXPECT_EQ(scene->view()->child(2), scene->layers().rowsGroup);
    EXPECT_EQ(scene->view()->child(5), scene->layers().frontGroup);
    EXPECT_EQ(globals().scene, "slot");
    EXPECT_EQ(globals().session, 1);
    EXPECT_EQ(scene->betLevel(), 1);
    EXPECT_EQ(scene->definition().maxBetLevel(), 22) << "\"none\" is resolved";
    ASSERT_TRUE(globals().machine);
    // The resolved limit has to reach the machine record in globals() as well as the scene's own
    // definition.
    EXPECT_EQ(globals().machine->maxBetLevel(), 22);
    // The references run downwards and end in 0, the entry whose absence gets a definition refused
    // in the broken-definition test.
    EXPECT_EQ(scene->definition().odds.references, (std::vector<int>{80, 30, 0}));
    ASSERT_EQ(scene->reels().columns().size(), 5u);
    const auto& o = scene->definition().machineOptions;
    for (const Column& col : scene->reels().columns()) {
        ASSERT_EQ(col.imgs.size(), 12u);
        // k counts cells from the bottom of the window upwards, while imgs is indexed from 0. With
        // three rows, k = 1 sits two row steps down, k = 3 at y 0, and k = 12 at minus nine steps,
        // far above the window, where the mask must hide it.
        for (int k = 1; k <= 12; ++k)
            EXPECT_DOUBLE_EQ(col.imgs[static_cast<size_t>(k - 1)].y, o.rowStep() * (o.rowsAmount - k));
    }
    // Column 1's cells start at placeX; the window's top row at paddingFromTop + spaceY.
    qe::RectF box;
    // column() takes a number from 1, but the list from windowCells() is indexed from 0, with the
    // top row first.
    const Cell* top = scene->reels().windowCells(scene->reels().column(1))[0];
    ASSERT_TRUE(top->pic->contentBounds(box));
    EXPECT_NEAR(box.x, o.placeX, 0.01);
    EXPECT_NEAR(box.y, o.paddingFromTop + o.spaceY, 0.01);
    EXPECT_TRUE(scene->layers().rowsGroup->hasMask());
}

TEST_F(SlotSceneTest, TheMaskClipsTheReelsToTheWindow) {
    useOrdinaryOdds();
    definition["reel_shade"]["set"] = "no";  // the shade would darken both points
    ASSERT_TRUE(openScene());
    const auto& o = scene->definition().machineOptions;
    // The middle of column 1 across: placeX is its left edge, and half a picture is added.
    const int x = static_cast<int>(o.placeX + o.picsSize / 2);
    const int windowTop = static_cast<int>(o.paddingFromTop + o.spaceY);
    // Above the window stand cells too, but only the background shows there.
    const qe::Color above = pixelAt(x, windowTop - 6);
    EXPECT_NEAR(above.r, kBackground.r, 8) << "just above the window";
    EXPECT_NEAR(above.g, kBackground.g, 8);
    EXPECT_NEAR(above.b, kBackground.b, 8);
    const qe::Color inside = pixelAt(x, windowTop + 10);
    // The expected colour comes from whichever symbol stands in the cell, so the check doesn't
    // depend on what the odds put there.
    const Cell* cell = scene->reels().windowCells(scene->reels().column(1))[0];
    const qe::Color expected = symbolColour(cell->type);
    EXPECT_NEAR(inside.r, expected.r, 8);
    EXPECT_NEAR(inside.g, expected.g, 8);
    EXPECT_NEAR(inside.b, expected.b, 8);
    saveFrame("slot-at-rest.png");
}

TEST_F(SlotSceneTest, ABrokenDefinitionIsRefusedWithAnAlert) {
    // One way to spoil a good definition: breakIt edits it in place, and mentions is a piece of
    // text the alert must contain, so a refusal for some other reason fails the case.
    struct Case {
        const char* name;
        std::function<void(nlohmann::json&)> breakIt;
        const char* mentions;
    };
    const Case cases[] = {
        {"no reference 0", [](nlohmann::json& d) { d["odds"]["references"] = {80, 30}; }, "no 0"},
        {"a step that doesn't divide a row", [](nlohmann::json& d) { d["machineOptions"]["spinSpeed"] = 7; }, "spinSpeed"},
        {"a missing pay key", [](nlohmann::json& d) { d["pays"].erase("1.1.1."); }, "1.1.1."},
        {"a number where a list belongs", [](nlohmann::json& d) { d["lines"] = 5; }, "lines"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an untouched definition and an empty alert list, or the previous case's
        // damage would carry over. TearDown() goes first because the test runner has already
        // called SetUp(), and it will call TearDown() once more after the last case, so the calls
        // stay paired: five of each for four cases.
        TearDown();
        SetUp();
        c.breakIt(definition);
        EXPECT_FALSE(openScene());
        // Refusal doesn't leave the pointer empty: the scene object remains and can say that it
        // was refused.
        ASSERT_TRUE(scene);
        EXPECT_TRUE(scene->refused());
        ASSERT_EQ(ctx().alerts.nalerts().size(), 1u);
        const auto& alert = ctx().alerts.nalerts().begin()->second;
        EXPECT_NE(alert.message.find(c.mentions), std::string::npos) << alert.message;
        EXPECT_EQ(alert.header, "Paris");
        // The alert is read straight after the refusal, but the change of scene is given three
        // frames to happen.
        frames(3);
        EXPECT_EQ(app->scenes().currentName(), "start") << "back to the map";
    }
}

TEST_F(SlotSceneTest, AMissingSymbolPictureShowsThePlaceholderAndIsLogged) {
    // Index 1 is the second picture of the list. The new name is also entered in missingFiles, so
    // that loading it fails.
    definition["pics"][1]["filename"] = "lemon-missing";
    missingFiles.insert("lemon-missing");
    ASSERT_TRUE(openScene());
    int lines = 0;
    for (const auto& l : logged)
        if (l.find("lemon-missing") != std::string::npos) ++lines;
    // This is a lower bound, so the same file may be logged more than once.
    EXPECT_GE(lines, 1);
    // A full spin shows that the placeholder also works on moving reels and that they still
    // settle.
    scene->startSpin();
    runUntilReady();
    EXPECT_FALSE(scene->spin().spinInProgress);
}

TEST_F(SlotSceneTest, TheSpinColumnsEventStartsTheReels) {
    ASSERT_TRUE(openScene());
    ctx().bus.dispatchEvent("spinColumns");
    // No frame runs between the dispatch and these checks, so the listener must start all columns
    // within the call itself.
    EXPECT_TRUE(scene->spin().spinInProgress);
    for (const Column& col : scene->reels().columns()) EXPECT_TRUE(col.isSpin);
    ctx().bus.dispatchEvent("spinColumns");  // a second one while spinning changes nothing
    runUntilReady();
    // One evaluation for two events proves that the second was dropped, not queued as another
    // spin.
    EXPECT_EQ(scene->wins().evaluations(), 1);
}

TEST_F(SlotSceneTest, LeavingRemovesTheListenersAndStopsTheReels) {
    ASSERT_TRUE(openScene());
    scene->startSpin();
    // The reels must be moving when the scene is left. On resting reels the position check at the
    // end would pass even with the frame listener still attached.
    frames(5);
    scene->leave();
    // None of the scene's listeners is left; the test's own watchers stay.
    for (const char* name : {"setMode", "levelUp", "spinColumns", "playBgMusic", "stopBgMusic", "goToNextSlot",
                             "coinsAmountUpdate", "greenLayer_makePreventTouch", "autoPlay", "cancelAutoPlay"})
        EXPECT_EQ(ctx().bus.runtimeListenerCount(name), ownListeners(name)) << name;
    const double y = scene->reels().column(1).imgs[0].y;
    frames(10);
    EXPECT_DOUBLE_EQ(scene->reels().column(1).imgs[0].y, y) << "the frame listener is gone";
}

}  // namespace
}  // namespace game::slot::test
