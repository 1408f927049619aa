/*
 * Opens alerts and the activity indicator above a small stage and answers them by button number,
 * key and touch. Input goes in at the stage, which holds a game group and, added after it, the
 * overlay given to Dialogs, so a test can tell whether a touch stops at a dialog or reaches a
 * rectangle in the game. The recording callback collects the AlertEvents, which carry the alert's
 * id and either the button's number or the cancelled flag.
 */
#include "engine/dialog/dialogs.h"

#include <gtest/gtest.h>

#include "engine/display/group.h"
#include "engine/display/rect.h"
#include "engine/input/input.h"
#include "tests/engine/support/headless.h"

namespace qe {
namespace {

// Members are built in the order written: input and dialogs hold on to the stage and overlay above
// them, so those must come first and be destroyed last.
class DialogsTest : public ::testing::Test {
protected:
    void SetUp() override { test::initHeadlessVideo(); }
    Group stage;
    Group* game = stage.emplace<Group>();
    Group* overlay = stage.emplace<Group>();
    Input input{stage};
    Dialogs dialogs{*overlay, input};
    std::vector<AlertEvent> events;
    Dialogs::Callback record() {
        return [this](const AlertEvent& e) { events.push_back(e); };
    }
};

TEST_F(DialogsTest, PressReportsTheButtonNumberFromOne) {
    AlertId id = dialogs.showAlert("News!", "Something new", {"Later", "Check it out"}, record());
    ASSERT_EQ(dialogs.openAlerts().size(), 1u);
    EXPECT_EQ(dialogs.openAlerts()[0].title, "News!");
    // A number beyond the last button is refused and leaves the alert open, so the next press
    // still works.
    EXPECT_FALSE(dialogs.press(id, 3));
    EXPECT_TRUE(dialogs.press(id, 2));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].index, 2);
    EXPECT_FALSE(events[0].cancelled);
    EXPECT_TRUE(dialogs.openAlerts().empty());
    EXPECT_FALSE(dialogs.press(id, 1));  // closed
}

TEST_F(DialogsTest, AlertsStackNewestOnTopAndKeysPickButtons) {
    AlertId first = dialogs.showAlert("One", "", {"A", "B", "C"}, record());
    AlertId second = dialogs.showAlert("Two", "", {"X", "Cancel"}, record());
    auto open = dialogs.openAlerts();
    ASSERT_EQ(open.size(), 2u);
    // Open alerts are listed oldest first, the top one last.
    EXPECT_EQ(open.back().id, second);
    input.key("escape", KeyPhase::Down);  // the top alert's Cancel
    input.key("enter", KeyPhase::Down);   // first button of the one below
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].id, second);
    EXPECT_EQ(events[0].index, 2);
    EXPECT_EQ(events[1].id, first);
    EXPECT_EQ(events[1].index, 1);
}

TEST_F(DialogsTest, EscapeDeclinesAndNeverConfirms) {
    struct Case {
        std::vector<std::string> buttons;
        int pressed;
    };
    // The number is the button Escape presses, counted from 1, with 0 for none. A lone button is
    // pressed whatever it says, and an empty list counts as the default single button. Among
    // several, the declining one is found by its text, not its place: "Cancel" is 2 after
    // "Confirm" but 1 before it, and "NOT NOW" matches in capitals.
    const Case cases[] = {
        {{}, 1},
        {{"Retry"}, 1},
        {{"Dismiss"}, 1},
        {{"Retry", "Cancel"}, 2},
        {{"Retry", "Ok"}, 2},
        {{"Confirm", "Cancel"}, 2},
        {{"Cancel", "Confirm"}, 1},
        {{"Later", "Sure!"}, 1},
        {{"Later", "Check it out"}, 1},
        {{"Buy", "NOT NOW"}, 2},
        {{"Yes", "Maybe"}, 0},
    };
    for (const Case& c : cases) {
        std::string name;
        for (const auto& b : c.buttons) name += b + "|";
        EXPECT_EQ(escapeButton(c.buttons), c.pressed) << name;
    }
    // With no declining button the alert stays open, and the key goes no further.
    dialogs.showAlert("Disable?", "", {"Yes", "Maybe"}, record());
    input.key("escape", KeyPhase::Down);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(dialogs.openAlerts().size(), 1u);
}

TEST_F(DialogsTest, ClickingAButtonAndSwallowingTouchesUnderneath) {
    int gameTouches = 0;
    // Placed by its centre, the rectangle covers the whole 480 x 320 stage, so a touch anywhere on
    // it that gets past the dialog is counted.
    Rect* under = game->emplace<Rect>(480.f, 320.f);
    under->x = 240;
    under->y = 160;
    // The comma expression counts the touch and then returns true.
    under->addTouchListener([&](const TouchEvent&) { return ++gameTouches, true; });
    dialogs.showAlert("Oops!", "Seems like there was an internet connection error.", {"Ok"}, record());
    input.touch(TouchPhase::Began, 10, 10);  // on the dimmed area
    input.touch(TouchPhase::Ended, 10, 10);
    EXPECT_EQ(gameTouches, 0);
    EXPECT_TRUE(events.empty());
    // Find the button by probing the panel's lower half.
    bool pressed = false;
    // Goes down the middle in steps of 2 and stops at the first press that gives an event, so the
    // test does not depend on the exact layout of the panel.
    for (float y = 160; y < 260 && !pressed; y += 2) {
        input.touch(TouchPhase::Began, 240, y);
        input.touch(TouchPhase::Ended, 240, y);
        pressed = !events.empty();
    }
    ASSERT_TRUE(pressed);
    EXPECT_EQ(events[0].index, 1);
    input.touch(TouchPhase::Began, 10, 10);
    EXPECT_EQ(gameTouches, 1);  // the alert is gone
}

TEST_F(DialogsTest, CancelClosesWithoutAButton) {
    AlertId id = dialogs.showAlert("T", "M", {}, record());
    // An alert without buttons is given a single "OK".
    EXPECT_EQ(dialogs.openAlerts()[0].buttons, (std::vector<std::string>{"OK"}));
    EXPECT_TRUE(dialogs.cancel(id));
    EXPECT_FALSE(dialogs.cancel(id));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].cancelled);
    // Buttons count from 1, so 0 stands for no button.
    EXPECT_EQ(events[0].index, 0);
}

TEST_F(DialogsTest, CallbackMayOpenAnotherAlert) {
    // The callback adds an alert while press() is still dealing with the first; afterwards only
    // the new one may be open.
    AlertId id = dialogs.showAlert("A", "", {"Ok"}, [this](const AlertEvent&) {
        dialogs.showAlert("B", "", {"Ok"}, record());
    });
    dialogs.press(id, 1);
    ASSERT_EQ(dialogs.openAlerts().size(), 1u);
    EXPECT_EQ(dialogs.openAlerts()[0].title, "B");
}

TEST_F(DialogsTest, ActivityIndicatorBlocksTouchesWhileShown) {
    int gameTouches = 0;
    Rect* under = game->emplace<Rect>(480.f, 320.f);
    under->x = 240;
    under->y = 160;
    under->addTouchListener([&](const TouchEvent&) { return ++gameTouches, true; });
    dialogs.showActivity();
    EXPECT_TRUE(dialogs.isActivityShown());
    // Updates at two different times must leave the indicator up and still blocking.
    dialogs.update(0);
    dialogs.update(500);
    input.touch(TouchPhase::Began, 50, 50);
    EXPECT_EQ(gameTouches, 0);
    dialogs.hideActivity();
    EXPECT_FALSE(dialogs.isActivityShown());
    // The same touch as before now gets through, so it was the indicator that held it back.
    input.touch(TouchPhase::Began, 50, 50);
    EXPECT_EQ(gameTouches, 1);
}

}  // namespace
}  // namespace qe
