/*
 * Sends touches, taps and keys through an input object bound to a stage, and records which
 * listeners hear them and in what order. A touch goes to the focused object if there is one,
 * otherwise to the objects under the point from front to back, until a listener returns true.
 * touch() and key() act at once, while queued input is checked after deliver().
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include "engine/display/group.h"
#include "engine/display/rect.h"

namespace qe {
namespace {

// A 100 x 100 square centred at (x, y) that records the phases it hears.
struct Probe {
    Rect* rect;
    std::vector<std::string> heard;
};

class InputTest : public ::testing::Test {
protected:
    Probe& add(Group& parent, float x, float y, bool handles, const std::string& name) {
        // Each probe has its own heap allocation, so the pointer held by the listener and the
        // reference returned here stay valid when the vector grows.
        auto& p = probes.emplace_back(std::make_unique<Probe>());
        p->rect = parent.emplace<Rect>(100.f, 100.f);
        p->rect->x = x;
        p->rect->y = y;
        Probe* raw = p.get();
        p->rect->addTouchListener([raw, handles, name, this](const TouchEvent& e) {
            raw->heard.push_back(phaseName(e.phase));
            order.push_back(name);
            return handles;
        });
        return *p;
    }
    Group stage;
    // Built from the stage, so it must be declared after it: members are initialised in order of
    // declaration.
    Input input{stage};
    std::vector<std::unique_ptr<Probe>> probes;
    std::vector<std::string> order;
};

TEST_F(InputTest, FrontMostHearsFirstAndHandledStops) {
    Probe& back = add(stage, 100, 100, false, "back");
    Probe& middle = add(stage, 110, 110, true, "middle");
    Probe& front = add(stage, 120, 120, false, "front");
    // The squares span 50 to 150, 60 to 160 and 70 to 170 on both axes, so 115 lies in all three.
    // Front returns false and passes the touch on; middle returns true, and back hears nothing.
    input.touch(TouchPhase::Began, 115, 115);
    EXPECT_EQ(order, (std::vector<std::string>{"front", "middle"}));  // middle handled it
    EXPECT_TRUE(back.heard.empty());
    (void)front;
    (void)middle;
    order.clear();
    input.touch(TouchPhase::Began, 55, 55);  // only the back square is there
    EXPECT_EQ(order, (std::vector<std::string>{"back"}));
}

TEST_F(InputTest, InvisibleObjectsAreSkippedUnlessHitTestable) {
    Probe& back = add(stage, 100, 100, true, "back");
    Probe& front = add(stage, 100, 100, true, "front");
    front.rect->isVisible = false;
    input.touch(TouchPhase::Began, 100, 100);
    EXPECT_EQ(order, (std::vector<std::string>{"back"}));
    front.rect->isHitTestable = true;
    order.clear();
    input.touch(TouchPhase::Began, 100, 100);
    EXPECT_EQ(order, (std::vector<std::string>{"front"}));
    Group* hidden = stage.emplace<Group>();
    hidden->isVisible = false;
    // The child is visible itself and lies in front of the others, but its hidden parent takes it
    // out of hit testing, so the touch goes to the square behind.
    add(*hidden, 100, 100, true, "inside hidden group");
    order.clear();
    input.touch(TouchPhase::Began, 100, 100);
    EXPECT_EQ(order, (std::vector<std::string>{"front"}));
    (void)back;
}

TEST_F(InputTest, RotatedAndScaledObjectsAreHitInTheirOwnShape) {
    Probe& p = add(stage, 240, 160, true, "bar");
    p.rect->width = 200;
    p.rect->height = 10;
    p.rect->rotation = 90;
    // Turned by 90 degrees, the 200 x 10 bar spans x 235 to 245 and y 60 to 260. This point is
    // inside; the next, at x = 300, would hit only the unturned bar.
    input.touch(TouchPhase::Began, 240, 240);
    input.touch(TouchPhase::Began, 300, 160);
    EXPECT_EQ(order.size(), 1u);
}

TEST_F(InputTest, GroupListenersHearTouchesOnTheirChildren) {
    Group* g = stage.emplace<Group>();
    g->x = 50;
    std::vector<std::string> heard;
    g->addTouchListener([&](const TouchEvent&) {
        heard.push_back("group");
        return true;
    });
    add(*g, 100, 100, false, "child");
    // The child sits at 50 + 100 = 150 on the stage. It returns false, so the touch goes on to the
    // group that holds it.
    input.touch(TouchPhase::Began, 150, 100);
    EXPECT_EQ(order, (std::vector<std::string>{"child"}));
    EXPECT_EQ(heard, (std::vector<std::string>{"group"}));
    heard.clear();
    // A group is hit only through its children, so its listener hears nothing where none of them
    // lies.
    input.touch(TouchPhase::Began, 20, 20);
    EXPECT_TRUE(heard.empty());
}

TEST_F(InputTest, FocusSendsLaterPhasesToTheFocusedObject) {
    Probe& a = add(stage, 100, 100, true, "a");
    Probe& b = add(stage, 300, 100, true, "b");
    input.touch(TouchPhase::Began, 100, 100);
    input.setFocus(a.rect);
    input.touch(TouchPhase::Moved, 300, 100);  // over b, but a holds the focus
    input.touch(TouchPhase::Ended, 300, 100);
    EXPECT_EQ(a.heard, (std::vector<std::string>{"began", "moved", "ended"}));
    EXPECT_TRUE(b.heard.empty());
    EXPECT_EQ(input.focus(), nullptr);  // released with the end of the touch
    input.touch(TouchPhase::Began, 300, 100);
    EXPECT_EQ(b.heard, (std::vector<std::string>{"began"}));
}

TEST_F(InputTest, ObjectMayRemoveItselfDuringItsOwnDispatch) {
    Probe& under = add(stage, 100, 100, false, "under");
    Rect* self = stage.emplace<Rect>(100.f, 100.f);
    self->x = self->y = 100;
    int calls = 0;
    self->addTouchListener([&](const TouchEvent&) {
        ++calls;
        // The running listener belongs to the object it removes, so the object has to outlast the
        // call. Returning false then lets the square below hear the same touch, though this one is
        // already gone from the stage.
        self->removeSelf();
        return false;  // not handled: the touch carries on below
    });
    self->addTouchListener([&](const TouchEvent&) {
        ++calls;  // a second listener of the removed object is not called
        return false;
    });
    // With focus set, the touch goes to this object first, and its removal must also drop the
    // focus; otherwise the later Moved would have no one to go to.
    input.setFocus(self);
    input.touch(TouchPhase::Began, 100, 100);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(stage.numChildren(), 1);
    EXPECT_EQ(under.heard, (std::vector<std::string>{"began"}));
    input.touch(TouchPhase::Moved, 100, 100);  // the lost focus falls back to hit testing
    EXPECT_EQ(under.heard, (std::vector<std::string>{"began", "moved"}));
}

TEST_F(InputTest, TapNeedsBeganAndEndedOnTheSameObject) {
    Rect* a = stage.emplace<Rect>(100.f, 100.f);
    a->x = a->y = 100;
    Rect* b = stage.emplace<Rect>(100.f, 100.f);
    b->x = 300;
    b->y = 100;
    int aTaps = 0, bTaps = 0;
    // The comma operator counts the tap and then returns true, marking it handled.
    a->addTapListener([&](const TapEvent&) { return ++aTaps, true; });
    b->addTapListener([&](const TapEvent&) { return ++bTaps, true; });
    input.queueTap(100, 100);
    // One call delivers the whole queued tap, both its beginning and its end.
    input.deliver(16);
    EXPECT_EQ(aTaps, 1);
    input.touch(TouchPhase::Began, 100, 100);
    input.touch(TouchPhase::Ended, 300, 100);  // slid from a to b: no tap
    EXPECT_EQ(aTaps, 1);
    EXPECT_EQ(bTaps, 0);
    input.touch(TouchPhase::Began, 100, 100);
    // A cancelled touch ends without a tap, even over the object where it began.
    input.touch(TouchPhase::Cancelled, 100, 100);
    EXPECT_EQ(aTaps, 1);
}

TEST_F(InputTest, KeysByNameWithPriorityAndHandling) {
    std::vector<std::string> heard;
    int low = input.addKeyListener([&](const KeyEvent& e) {
        heard.push_back("low " + e.name + " " + e.phaseName());
        return false;
    });
    input.addKeyListener(
        [&](const KeyEvent& e) {
            heard.push_back("high " + e.name);
            return e.name == "escape";
        },
        10);
    input.queueKey("space", KeyPhase::Down);
    input.queueKey("escape", KeyPhase::Down);
    input.deliver(0);
    // The listener with priority 10 runs first although it was added second. It returns false for
    // space, so the low one hears that too, and true for escape, which stops there.
    EXPECT_EQ(heard, (std::vector<std::string>{"high space", "low space down", "high escape"}));
    input.removeKeyListener(low);
    heard.clear();
    input.key("m", KeyPhase::Up);
    EXPECT_EQ(heard, (std::vector<std::string>{"high m"}));
    // Names are lower case, and Return becomes "enter", so listeners must compare with these
    // forms.
    EXPECT_EQ(Input::keyName("Return"), "enter");
    EXPECT_EQ(Input::keyName("Space"), "space");
    EXPECT_EQ(Input::keyName("Up"), "up");
}

}  // namespace
}  // namespace qe
