/*
 * Checks how listeners are registered, called and removed, by letting them write down what they
 * receive and comparing that record after a dispatch. A dispatch hands one JSON event by reference
 * to the listeners of its name, in the order they were added. Identifiers are counted per name
 * from 1, and a subscription ties one listener to the lifetime of an object. Some tests use the
 * bus of the fixture's game context; those about stale identifiers and subscription lifetimes
 * mostly build a bare bus of their own, which they can reset or destroy.
 */
#include "game/core/bus/event_bus.h"

#include <fstream>
#include <memory>
#include <optional>
#include <vector>

#include "tests/game/core/anim/core_services.h"

namespace {

using namespace game;
using creator::Event;
using EventBus = game::test::CoreServices;

// The comparison is exact, so any further field in the event would fail the test. Each listener
// copies the event as it sees it, which shows that self_listenerid is set anew before every call.
TEST_F(EventBus, DispatchWithoutTableGivesOnlyNameAndListenerId) {
    std::vector<Event> seen;
    ctx().bus.addRuntimeListener("spinColumns", [&](Event& e) { seen.push_back(e); });
    ctx().bus.addRuntimeListener("spinColumns", [&](Event& e) { seen.push_back(e); });
    ctx().bus.dispatchEvent("spinColumns");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], (Event{{"name", "spinColumns"}, {"self_listenerid", 1}}));
    EXPECT_EQ(seen[1], (Event{{"name", "spinColumns"}, {"self_listenerid", 2}}));
}

// The second listener gets "bonus+shared" only if it sees the field the first one wrote, so both
// must be given the same object. The sender's own "name" must not be replaced by the event name
// used for the dispatch.
TEST_F(EventBus, FieldsAreSharedAndASendersNameIsKept) {
    std::vector<std::string> order;
    ctx().bus.addRuntimeListener("setMode", [&](Event& e) {
        order.push_back(e["name"]);
        e["seenByFirst"] = true;
    });
    ctx().bus.addRuntimeListener("setMode", [&](Event& e) {
        order.push_back(e.value("type", "") + (e.value("seenByFirst", false) ? "+shared" : ""));
    });
    ctx().bus.dispatchEvent("setMode", {{"name", "custom"}, {"type", "bonus"}});
    EXPECT_EQ(order, (std::vector<std::string>{"custom", "bonus+shared"}));
}

// The first listener takes itself out while the bus is still going through the list. The second
// must not be skipped because of that, so two dispatches give 1 and 2 calls.
TEST_F(EventBus, OneShotListenerRemovesItselfAndTheOthersStillRun) {
    int once = 0, always = 0;
    ctx().bus.addRuntimeListener("levelUp", [&](Event& e) {
        ++once;
        ctx().bus.removeRuntimeListener(e["name"], e["self_listenerid"].get<int>());
    });
    ctx().bus.addRuntimeListener("levelUp", [&](Event&) { ++always; });
    ctx().bus.dispatchEvent("levelUp");
    ctx().bus.dispatchEvent("levelUp");
    EXPECT_EQ(once, 1);
    EXPECT_EQ(always, 2);
}

TEST_F(EventBus, ListenerRemovedBeforeItsTurnIsNotCalled) {
    std::vector<int> called;
    ctx().bus.addRuntimeListener("autoPlay", [&](Event&) {
        called.push_back(1);
        // The number 2 is the identifier of the next listener, which has not had its turn yet. It
        // is dropped from the dispatch in progress, while the one added on the next line has to
        // wait for another, so neither 2 nor 4 appears.
        ctx().bus.removeRuntimeListener("autoPlay", 2);
        ctx().bus.addRuntimeListener("autoPlay", [&](Event&) { called.push_back(4); });  // next time
    });
    ctx().bus.addRuntimeListener("autoPlay", [&](Event&) { called.push_back(2); });
    ctx().bus.addRuntimeListener("autoPlay", [&](Event&) { called.push_back(3); });
    ctx().bus.dispatchEvent("autoPlay");
    EXPECT_EQ(called, (std::vector<int>{1, 3}));
}

TEST_F(EventBus, RemovingByNameOnlyAndOnUnknownNames) {
    int heard = 0;
    ctx().bus.removeRuntimeListener("nobody");  // nothing to remove: no effect
    ctx().bus.addRuntimeListener("coinsAmountUpdate", [&](Event&) { ++heard; });
    ctx().bus.addRuntimeListener("coinsAmountUpdate", [&](Event&) { ++heard; });
    ctx().bus.addRuntimeListener("showTutorial", [&](Event&) { ++heard; });
    // Without an identifier every listener of that name goes. The one on "showTutorial" stays, as
    // its count shows further down.
    ctx().bus.removeRuntimeListener("coinsAmountUpdate");
    ctx().bus.dispatchEvent("coinsAmountUpdate", {{"str", 100}});
    ctx().bus.dispatchEvent("nobody");
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(ctx().bus.runtimeListenerCount("showTutorial"), 1);
    // Identifiers continue above every one the name has handed out.
    EXPECT_EQ(ctx().bus.addRuntimeListener("showTutorial", [](Event&) {}), 2);
}

// A module that kept the identifier of a listener that is gone must not hit the one after it.
TEST_F(EventBus, AStaleIdentifierNeverRemovesALaterListener) {
    creator::EventBus bus;
    std::vector<int> called;
    bus.addRuntimeListener("autoPlay", [&](Event&) { called.push_back(1); });
    const int stale = bus.addRuntimeListener("autoPlay", [&](Event&) { called.push_back(2); });
    bus.removeRuntimeListener("autoPlay", stale);
    // The new listener gets 3 although only one other is left. If 2 were handed out again, the
    // second removal below would hit this one.
    const int later = bus.addRuntimeListener("autoPlay", [&](Event&) { called.push_back(3); });
    EXPECT_NE(later, stale);
    bus.removeRuntimeListener("autoPlay", stale);  // the owner of the old one, removing it again
    bus.dispatchEvent("autoPlay");
    EXPECT_EQ(called, (std::vector<int>{1, 3}));
    // Removing every listener of the name does not start its identifiers again either.
    bus.removeRuntimeListener("autoPlay");
    // The list is empty by now, so the next identifier can't be derived from the listeners still
    // present.
    EXPECT_GT(bus.addRuntimeListener("autoPlay", [](Event&) {}), later);
}

TEST_F(EventBus, ASubscriptionRemovesOnlyItsOwnListener) {
    creator::EventBus bus;
    std::vector<int> called;
    bus.addRuntimeListener("levelUp", [&](Event&) { called.push_back(1); });
    // Held through a pointer so that the test can end this subscription in the middle, by
    // destroying it.
    auto second = std::make_unique<creator::Subscription>(bus.subscribe("levelUp", [&](Event& e) {
        called.push_back(2);
        EXPECT_EQ(e["self_listenerid"], 2);
    }));
    creator::Subscription third = bus.subscribe("levelUp", [&](Event&) { called.push_back(3); });
    EXPECT_EQ(second->id(), 2);
    EXPECT_EQ(third.id(), 3);
    bus.dispatchEvent("levelUp");
    second.reset();
    bus.dispatchEvent("levelUp");
    // The first dispatch gives 1, 2, 3. The second gives 1, 3, since only the listener of the
    // destroyed subscription is gone.
    EXPECT_EQ(called, (std::vector<int>{1, 2, 3, 1, 3}));

    // Moving hands the listener over; assigning over a subscription removes what it held.
    creator::Subscription moved = std::move(third);
    EXPECT_FALSE(third.active());
    EXPECT_TRUE(moved.active());
    third.reset();  // empty: nothing happens
    EXPECT_EQ(bus.runtimeListenerCount("levelUp"), 2);
    // Listener 3 leaves and 4 joins, so the bus still has two, and the next dispatch gives 1 and
    // 4.
    moved = bus.subscribe("levelUp", [&](Event&) { called.push_back(4); });
    called.clear();
    bus.dispatchEvent("levelUp");
    EXPECT_EQ(called, (std::vector<int>{1, 4}));
    moved.reset();
    EXPECT_EQ(bus.runtimeListenerCount("levelUp"), 1);
}

TEST_F(EventBus, ASubscriptionDestroyedDuringADispatch) {
    creator::EventBus bus;
    std::vector<int> called;
    // Optionals let the first listener end both subscriptions from inside the dispatch. They are
    // declared before the listener because it captures them by reference.
    std::optional<creator::Subscription> self, later;
    // The first listener ends its own subscription and the one of a listener not yet called.
    self = bus.subscribe("cancelAutoPlay", [&](Event&) {
        called.push_back(1);
        // This removes the listener whose body is running. The bus must keep the function alive
        // until it returns, or the captured references used below would be gone.
        self.reset();
        later.reset();
        called.push_back(10);  // still running, though its subscription is gone
    });
    later = bus.subscribe("cancelAutoPlay", [&](Event&) { called.push_back(2); });
    creator::Subscription kept = bus.subscribe("cancelAutoPlay", [&](Event&) { called.push_back(3); });
    bus.dispatchEvent("cancelAutoPlay");
    bus.dispatchEvent("cancelAutoPlay");
    // The first dispatch gives 1, 10, 3 and the second only 3.
    EXPECT_EQ(called, (std::vector<int>{1, 10, 3, 3}));
    EXPECT_EQ(bus.runtimeListenerCount("cancelAutoPlay"), 1);
}

TEST_F(EventBus, SubscriptionsMadeBeforeAResetOrOutlivingTheirBusAreHarmless) {
    // Declared outside the block so that it is still there after the bus has been destroyed.
    creator::Subscription outlives;
    {
        creator::EventBus bus;
        creator::Subscription before = bus.subscribe("showTutorial", [](Event&) {});
        bus.removeAllRuntimeListeners();  // identifiers start again from 1
        int heard = 0;
        const int id = bus.addRuntimeListener("showTutorial", [&](Event&) { ++heard; });
        // The equal identifiers are the point of the test: a subscription that compared numbers
        // alone would remove the new listener in its reset.
        EXPECT_EQ(id, before.id());
        before.reset();  // names the same identifier, yet another listener
        bus.dispatchEvent("showTutorial");
        EXPECT_EQ(heard, 1);
        outlives = bus.subscribe("showTutorial", [](Event&) {});
    }
    // The bus ended with the block. The subscription must notice this, and resetting it must not
    // reach for the bus.
    EXPECT_FALSE(outlives.active());
    outlives.reset();
}

TEST_F(EventBus, TheGameBusFormsActOnOneBus) {
    int heard = 0;
    creator::Subscription s = ctx().bus.subscribe("coinsAmountUpdate", [&](Event&) { ++heard; });
    EXPECT_EQ(ctx().bus.runtimeListenerCount("coinsAmountUpdate"), 1);
    ctx().bus.dispatchEvent("coinsAmountUpdate");
    s.reset();
    ctx().bus.dispatchEvent("coinsAmountUpdate");
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(ctx().bus.runtimeListenerCount("coinsAmountUpdate"), 0);
}

TEST_F(EventBus, EventLogHasOneJsonLinePerDispatch) {
    const auto path = (folder / "events.jsonl").string();
    std::ofstream(path) << "{\"name\":\"from an earlier run\"}\n";  // a new run starts the file afresh
    // The function passed in supplies the time of each line, here the fixture's clock, so the test
    // decides the values.
    ASSERT_TRUE(ctx().bus.setEventLog(path, [this] { return clock.nowMs(); }));
    advance(250);
    ctx().bus.dispatchEvent("coinsAmountUpdate", {{"str", 1500}, {"animate", "animate"}});
    advance(50);
    ctx().bus.dispatchEvent("spinColumns");
    ctx().bus.setEventLog("", {});
    std::ifstream in(path);
    std::vector<Event> lines;
    // Parsing throws on a line that isn't complete JSON, so this loop also checks that each
    // dispatch wrote a whole line.
    for (std::string line; std::getline(in, line);) lines.push_back(Event::parse(line));
    ASSERT_EQ(lines.size(), 2u);
    // The times are clock readings, 250 and then 250 + 50 = 300. The logged event has no
    // self_listenerid, as that belongs to a single call of a listener.
    EXPECT_EQ(lines[0], (Event{{"t", 250.0}, {"name", "coinsAmountUpdate"}, {"str", 1500}, {"animate", "animate"}}));
    EXPECT_EQ(lines[1], (Event{{"t", 300.0}, {"name", "spinColumns"}}));
    // The folder doesn't exist, so the log can't be opened and the call reports it.
    EXPECT_FALSE(ctx().bus.setEventLog((folder / "no" / "such" / "dir" / "x").string(), {}));
}

}  // namespace
