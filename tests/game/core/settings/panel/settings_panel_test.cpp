// The settings panel with the keyboard and the mouse: levels and the switch change the game at
// once, what it swallows and lets through, closing saves, and rows added to it find their place.
#include "game/core/settings/panel/settings_panel.h"

#include <fstream>

#include "engine/display/image.h"
#include "engine/input/input.h"
#include "tests/game/core/anim/core_services.h"

namespace {

using namespace game;
using game::test::CoreServices;
using settings_panel::SettingsPanel;

struct SettingsPanelTest : CoreServices {
    std::vector<std::string> sceneHeard;
    int sceneListener = 0;

    void SetUp() override {
        CoreServices::SetUp();
        sceneListener = input.addKeyListener([this](const qe::KeyEvent& e) {
            if (e.phase == qe::KeyPhase::Down) sceneHeard.push_back(e.name);
            return true;
        });
    }
    void TearDown() override {
        input.removeKeyListener(sceneListener);
        CoreServices::TearDown();
    }
    void press(const std::string& name) {
        input.key(name, qe::KeyPhase::Down);
        input.key(name, qe::KeyPhase::Up);
    }
    nlohmann::json savedFile() const {
        std::ifstream in(folder / preferences::fileName);
        return nlohmann::json::parse(in, nullptr, false);
    }
};

TEST_F(SettingsPanelTest, TheKeyboardChangesEveryRowAndClosingSavesThem) {
    SettingsPanel& panel = settings_panel::openSettingsPanel(ctx());
    EXPECT_EQ(&settings_panel::openSettingsPanel(ctx()), &panel) << "one panel at a time";
    ASSERT_EQ(panel.rowCount(), 7u);
    EXPECT_EQ(panel.focusedRow(), 0);

    press("right");  // at the top already
    EXPECT_FLOAT_EQ(ctx().preferences.masterVolume, 1);
    press("left");
    press("left");
    EXPECT_FLOAT_EQ(ctx().preferences.masterVolume, 0.8f);
    EXPECT_FLOAT_EQ(audio->masterVolume(), 0.8f);

    press("down");
    for (int i = 0; i < 14; ++i) press("left");  // down to nothing, and no further
    EXPECT_FLOAT_EQ(ctx().preferences.musicVolume, 0);
    EXPECT_FLOAT_EQ(ctx().sounds.levels().music, 0);
    press("right");
    EXPECT_NEAR(ctx().preferences.musicVolume, 0.1f, 1e-6);

    press("down");
    press("left");
    EXPECT_FLOAT_EQ(ctx().sounds.levels().effects, 0.9f);

    press("down");
    EXPECT_EQ(panel.focusedRow(), 3);
    press("enter");
    EXPECT_TRUE(ctx().reducedMotion());
    press("space");
    EXPECT_FALSE(ctx().reducedMotion());
    press("right");
    EXPECT_TRUE(ctx().reducedMotion());
    press("down");
    press("enter");
    EXPECT_TRUE(ctx().preferences.quickSpin);
    press("down");
    EXPECT_EQ(panel.focusedRow(), 5);
    press("space");
    EXPECT_TRUE(ctx().preferences.skipShows);
    press("left");
    EXPECT_FALSE(ctx().preferences.skipShows);

    // The reminder's choices: right and left step (and stop at the ends), enter goes round.
    press("down");
    EXPECT_EQ(ctx().preferences.reminderMinutes, 60);
    press("right");
    EXPECT_EQ(ctx().preferences.reminderMinutes, 120);
    press("right");
    EXPECT_EQ(ctx().preferences.reminderMinutes, 120);
    press("enter");
    EXPECT_EQ(ctx().preferences.reminderMinutes, 0);
    press("right");
    EXPECT_EQ(ctx().preferences.reminderMinutes, 30);
    press("left");
    press("left");
    EXPECT_EQ(ctx().preferences.reminderMinutes, 0);

    press("down");  // round to the top
    EXPECT_EQ(panel.focusedRow(), 0);
    press("up");
    EXPECT_EQ(panel.focusedRow(), 6);

    // The scene below heard none of it but the sound switch.
    press("m");
    EXPECT_EQ(sceneHeard, std::vector<std::string>{"m"});
    EXPECT_FALSE(std::filesystem::exists(folder / preferences::fileName)) << "saved when it closes";

    press("escape");
    EXPECT_FALSE(panel.isOpen());
    EXPECT_EQ(settings_panel::openPanel(ctx()), nullptr);
    const nlohmann::json saved = savedFile();
    EXPECT_DOUBLE_EQ(saved.value("masterVolume", 0.0), 0.8);
    EXPECT_DOUBLE_EQ(saved.value("musicVolume", 0.0), 0.1);
    EXPECT_DOUBLE_EQ(saved.value("effectsVolume", 0.0), 0.9);
    EXPECT_EQ(saved.value("reducedMotion", false), true);
    EXPECT_EQ(saved.value("reminderMinutes", -1), 0);
    EXPECT_EQ(saved.value("quickSpin", false), true);
    EXPECT_EQ(saved.value("skipShows", true), false);
    press("space");
    EXPECT_EQ(sceneHeard.back(), "space") << "closed: keys reach the scene again";

    // S opens nothing by itself (the scenes map it), but closes an open panel.
    settings_panel::openSettingsPanel(ctx());
    press("s");
    EXPECT_EQ(settings_panel::openPanel(ctx()), nullptr);
}

TEST_F(SettingsPanelTest, TheMouseDragsASliderFlipsTheSwitchAndClosesBesideThePanel) {
    SettingsPanel& panel = settings_panel::openSettingsPanel(ctx());
    const float left = SettingsPanel::trackLeft(), right = SettingsPanel::trackRight();
    const float music = panel.rowY(1);
    input.touch(qe::TouchPhase::Began, left, music);
    EXPECT_EQ(panel.focusedRow(), 1);
    EXPECT_FLOAT_EQ(ctx().preferences.musicVolume, 0);
    input.touch(qe::TouchPhase::Moved, (left + right) / 2, music + 40);  // off the row: still this slider
    EXPECT_FLOAT_EQ(ctx().preferences.musicVolume, 0.5f);
    input.touch(qe::TouchPhase::Moved, right + 60, music);
    input.touch(qe::TouchPhase::Ended, right + 60, music);
    EXPECT_FLOAT_EQ(ctx().preferences.musicVolume, 1);
    EXPECT_FLOAT_EQ(ctx().preferences.masterVolume, 1) << "only the dragged row changed";

    // A click on the label of a slider's row chooses the row and leaves its value.
    input.touch(qe::TouchPhase::Began, 120, panel.rowY(2));
    input.touch(qe::TouchPhase::Ended, 120, panel.rowY(2));
    EXPECT_EQ(panel.focusedRow(), 2);
    EXPECT_FLOAT_EQ(ctx().preferences.effectsVolume, 1);

    input.touch(qe::TouchPhase::Began, 200, panel.rowY(3));
    input.touch(qe::TouchPhase::Ended, 200, panel.rowY(3));
    EXPECT_TRUE(ctx().reducedMotion());
    EXPECT_TRUE(panel.isOpen());

    // The reminder's plate: its right half steps on, its left half back; its label does nothing.
    const float plate = (left + right) / 2;
    for (auto [x, minutes] :
         {std::pair{plate + 30, 120}, std::pair{plate - 30, 60}, std::pair{plate - 30, 30}, std::pair{120.0f, 30}}) {
        input.touch(qe::TouchPhase::Began, x, panel.rowY(6));
        input.touch(qe::TouchPhase::Ended, x, panel.rowY(6));
        EXPECT_EQ(ctx().preferences.reminderMinutes, minutes) << "at x " << x;
    }
    EXPECT_EQ(panel.focusedRow(), 6);

    // A click on the panel itself (between rows) does nothing; beside it, it closes.
    input.touch(qe::TouchPhase::Began, 240, panel.rowY(0) - 30);
    input.touch(qe::TouchPhase::Ended, 240, panel.rowY(0) - 30);
    EXPECT_TRUE(panel.isOpen());
    input.touch(qe::TouchPhase::Began, 20, 20);
    input.touch(qe::TouchPhase::Ended, 20, 20);
    EXPECT_FALSE(panel.isOpen());
    EXPECT_EQ(savedFile().value("reducedMotion", false), true);

    // And the close button closes it.
    SettingsPanel& again = settings_panel::openSettingsPanel(ctx());
    input.touch(qe::TouchPhase::Began, again.closeX(), again.closeY());
    input.touch(qe::TouchPhase::Ended, again.closeX(), again.closeY());
    EXPECT_FALSE(again.isOpen());
}

TEST_F(SettingsPanelTest, AddedRowsFindTheirPlaceInATallerPanel) {
    auto rows = settings_panel::settingsRows(ctx());
    const std::size_t own = rows.size();
    bool quick = false;
    float speed = 0.5f;
    rows.push_back({"QUICK SPIN", settings_panel::RowKind::Switch, [&] { return quick ? 1.0f : 0.0f; },
                    [&](float v) { quick = v > 0.5f; }});
    rows.push_back(
        {"AUTOPLAY SPEED", settings_panel::RowKind::Level, [&] { return speed; }, [&](float v) { speed = v; }});
    int closed = 0;
    {
        SettingsPanel panel(ctx(), rows, [&] { ++closed; });
        ASSERT_EQ(panel.rowCount(), own + 2);
        // The frame (the first picture) holds every row.
        qe::Image* frame = nullptr;
        for (int i = 0; i < panel.view()->numChildren() && !frame; ++i)
            frame = dynamic_cast<qe::Image*>(panel.view()->child(i));
        ASSERT_NE(frame, nullptr);
        const float bottom = frame->y + frame->height / 2, top = frame->y - frame->height / 2;
        EXPECT_GT(panel.rowY(0), top + 40);
        EXPECT_LT(panel.rowY(own + 1), bottom - 15);
        EXPECT_GE(top, 0);
        EXPECT_LE(bottom, 320);
        for (std::size_t i = 0; i < own; ++i) press("down");
        press("enter");
        EXPECT_TRUE(quick);
        press("down");
        press("right");
        EXPECT_NEAR(speed, 0.6f, 1e-6);
        press("s");
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(panel.view(), nullptr);
    }
    EXPECT_EQ(stage.numChildren(), 0) << "the panel took its pictures with it";
}

}  // namespace
