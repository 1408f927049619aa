#include "game/core/bus/event_bus.h"

#include <fstream>
#include <vector>

#include "tests/game/core/anim/core_services.h"

namespace {

using namespace game;
using creator::Event;
using EventBus = game::test::CoreServices;

TEST_F(EventBus, DispatchWithoutTableGivesOnlyNameAndListenerId) {
    std::vector<Event> seen;
    creator::addRuntimeListener("spinColumns", [&](Event& e) { seen.push_back(e); });
    creator::addRuntimeListener("spinColumns", [&](Event& e) { seen.push_back(e); });
    creator::dispatchEvent("spinColumns");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], (Event{{"name", "spinColumns"}, {"self_listenerid", 1}}));
    EXPECT_EQ(seen[1], (Event{{"name", "spinColumns"}, {"self_listenerid", 2}}));
}

TEST_F(EventBus, FieldsAreSharedAndASendersNameIsKept) {
    std::vector<std::string> order;
    creator::addRuntimeListener("setMode", [&](Event& e) {
        order.push_back(e["name"]);
        e["seenByFirst"] = true;
    });
    creator::addRuntimeListener("setMode", [&](Event& e) {
        order.push_back(e.value("type", "") + (e.value("seenByFirst", false) ? "+shared" : ""));
    });
    creator::dispatchEvent("setMode", {{"name", "custom"}, {"type", "bonus"}});
    EXPECT_EQ(order, (std::vector<std::string>{"custom", "bonus+shared"}));
}

TEST_F(EventBus, OneShotListenerRemovesItselfAndTheOthersStillRun) {
    int once = 0, always = 0;
    creator::addRuntimeListener("levelUp", [&](Event& e) {
        ++once;
        creator::removeRuntimeListener(e["name"], e["self_listenerid"].get<int>());
    });
    creator::addRuntimeListener("levelUp", [&](Event&) { ++always; });
    creator::dispatchEvent("levelUp");
    creator::dispatchEvent("levelUp");
    EXPECT_EQ(once, 1);
    EXPECT_EQ(always, 2);
}

TEST_F(EventBus, ListenerRemovedBeforeItsTurnIsNotCalled) {
    std::vector<int> called;
    creator::addRuntimeListener("autoPlay", [&](Event&) {
        called.push_back(1);
        creator::removeRuntimeListener("autoPlay", 2);
        creator::addRuntimeListener("autoPlay", [&](Event&) { called.push_back(4); });  // next time
    });
    creator::addRuntimeListener("autoPlay", [&](Event&) { called.push_back(2); });
    creator::addRuntimeListener("autoPlay", [&](Event&) { called.push_back(3); });
    creator::dispatchEvent("autoPlay");
    EXPECT_EQ(called, (std::vector<int>{1, 3}));
}

TEST_F(EventBus, RemovingByNameOnlyAndOnUnknownNames) {
    int heard = 0;
    creator::removeRuntimeListener("nobody");  // nothing to remove: no effect
    creator::addRuntimeListener("coinsAmountUpdate", [&](Event&) { ++heard; });
    creator::addRuntimeListener("coinsAmountUpdate", [&](Event&) { ++heard; });
    creator::addRuntimeListener("showTutorial", [&](Event&) { ++heard; });
    creator::removeRuntimeListener("coinsAmountUpdate");
    creator::dispatchEvent("coinsAmountUpdate", {{"str", 100}});
    creator::dispatchEvent("nobody");
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(creator::runtimeListenerCount("showTutorial"), 1);
    // Identifiers continue above the live ones of a name.
    EXPECT_EQ(creator::addRuntimeListener("showTutorial", [](Event&) {}), 2);
}

TEST_F(EventBus, EventLogHasOneJsonLinePerDispatch) {
    const auto path = (folder / "events.jsonl").string();
    std::ofstream(path) << "{\"name\":\"from an earlier run\"}\n";  // a new run starts the file afresh
    ASSERT_TRUE(creator::setEventLog(path));
    advance(250);
    creator::dispatchEvent("coinsAmountUpdate", {{"str", 1500}, {"animate", "animate"}});
    advance(50);
    creator::dispatchEvent("spinColumns");
    creator::setEventLog("");
    std::ifstream in(path);
    std::vector<Event> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(Event::parse(line));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], (Event{{"t", 250.0}, {"name", "coinsAmountUpdate"}, {"str", 1500}, {"animate", "animate"}}));
    EXPECT_EQ(lines[1], (Event{{"t", 300.0}, {"name", "spinColumns"}}));
    EXPECT_FALSE(creator::setEventLog((folder / "no" / "such" / "dir" / "x").string()));
}

}  // namespace
