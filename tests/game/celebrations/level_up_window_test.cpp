// The level-up window on a headless App: its line, the social level pay on opening and on the
// first share only, continue (also by Enter) and the next-slot button with and without the
// city's package.
#include <filesystem>
#include <fstream>

#include "engine/net/fake_http.h"
#include "game/core/bus/event_bus.h"
#include "game/core/records/save_files.h"
#include "game/core/settings/settings.h"
#include "game/core/ui/push_button.h"
#include "tests/game/celebrations/show_fixture.h"

namespace game::test {
namespace {

namespace fs = std::filesystem;

appinfo::LevelEntry cityEntry(const std::string& world, const std::string& name, int required) {
    appinfo::LevelEntry e;
    e.city = name;
    e.slot_path = "worlds/" + world + "/slots/" + name + "/";
    e.activated = true;
    e.levelInfo = {required, 1};
    e.definition = {{"city", name}};
    return e;
}

// Adds to the shared show fixture a fake HTTP service, two worlds with cities opening at 1, 12 and
// 17, a balance of 1000 coins and a count of goToNextSlot events.
struct LevelUp : ShowFixture {
    // A member and not a local of open(), because the request's callback reads it by address after
    // open() has returned.
    int levelUpTo = 14;
    // Not owned: the App holds the fake once prepare() has handed it over.
    qe::FakeHttp* http = nullptr;
    int nextSlots = 0;

    // ShowFixture::SetUp calls this after the App exists and before the game starts, so the game
    // starts with the fake and the server address already in place.
    void prepare(settings::Settings& cfg) override {
        auto fake = std::make_unique<qe::FakeHttp>(app->mainQueue());
        // Taken before the move, which leaves the unique_ptr empty.
        http = fake.get();
        app->setHttp(std::move(fake));
        cfg.serverBaseUrl = "http://packages.test";
    }
    void SetUp() override {
        // Must come first: globals() and ctx() reach through the context that the base sets up.
        ShowFixture::SetUp();
        appinfo::AppInfo info;
        appinfo::WorldEntry europe, america;
        europe.world = "Europe";
        europe.levels = {cityEntry("Europe", "Paris", 1), cityEntry("Europe", "Rome", 12)};
        america.world = "America";
        america.levels = {cityEntry("America", "New York", 17)};
        info.worlds = {europe, america};
        globals().appInfo = info;
        globals().appdata.coins = 1000;
        nextSlotWatch = ctx().bus.subscribe("goToNextSlot", [this](creator::Event&) { ++nextSlots; });
    }
    creator::Subscription nextSlotWatch;

    qe::Group* open(int level, const std::string& advance = "") {
        levelUpTo = level;
        globals().level = level;
        auto r = request();
        // Every request shares this one field, so opening another window also changes the level an
        // earlier one would read. Close the earlier window first.
        r.localGroup.levelUpTo = [l = &levelUpTo] { return *l; };
        r.advance = advance;
        // The scene marks the show as running before it asks for one, and so does start() in the
        // base.
        hasSpecWinGroup = true;
        return specWin::generateDollars(ctx(), "levelUp", r);
    }
    // Searches depth first and returns the first button with this id. A null group or no match
    // gives nullptr, which the tests also use to show that a button is absent.
    creator::PushButton* button(qe::Group* g, const std::string& id) {
        for (int i = 0; g && i < g->numChildren(); ++i) {
            if (auto* b = dynamic_cast<creator::PushButton*>(g->child(i)); b && b->id == id) return b;
            if (auto* sub = dynamic_cast<qe::Group*>(g->child(i)))
                if (auto* found = button(sub, id)) return found;
        }
        return nullptr;
    }
    // Returns the first text met depth first, so it relies on the line coming before the window's
    // other texts. "?" means no text was found, which keeps it apart from a line that is there but
    // empty, as at level 9.
    std::string line(qe::Group* g) {
        for (int i = 0; g && i < g->numChildren(); ++i) {
            if (auto* t = dynamic_cast<qe::Text*>(g->child(i))) return t->text();
            if (auto* sub = dynamic_cast<qe::Group*>(g->child(i)))
                if (auto l = line(sub); l != "?") return l;
        }
        return "?";
    }
};

TEST_F(LevelUp, TheSocialPayComesOnOpeningAndOnceMoreOnTheFirstShare) {
    globals().appdata.facebook_activated = "yes";
    qe::Group* g = open(14);
    // 1000 at the start plus 500 for level 14; the first share adds 500 more and makes 2000.
    EXPECT_EQ(globals().appdata.coins, 1500) << "P of level 14 at once";
    advanceTo(1200);
    creator::PushButton* share = button(g, "share");
    ASSERT_NE(share, nullptr);
    share->fire(creator::ButtonPhase::Release);
    EXPECT_EQ(globals().appdata.coins, 2000);
    share->fire(creator::ButtonPhase::Release);
    share->fire(creator::ButtonPhase::Release);
    EXPECT_EQ(globals().appdata.coins, 2000) << "later presses pay nothing";
    // Read back from the save, so a pay that changed only the coins in memory would fail.
    auto stored = ctx().saves.readAppData("appdata");
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["coins"], 2000);
    EXPECT_EQ(count("animationComplete"), 0) << "share keeps the window open";
}

TEST_F(LevelUp, WithTheSocialNetworkOffOnlyTheFirstSharePays) {
    const struct { int level, pay; } cases[] = {{15, 1000}, {39, 1000}, {40, 2000}};
    for (const auto& c : cases) {
        globals().appdata.facebook_activated = "no";
        // Starting each round from 0 makes the balance after the shares equal to the pay of that
        // level alone.
        globals().appdata.coins = 0;
        qe::Group* g = open(c.level);
        EXPECT_EQ(globals().appdata.coins, 0);
        creator::PushButton* share = button(g, "share");
        ASSERT_NE(share, nullptr);
        share->fire(creator::ButtonPhase::Release);  // the login is asked; the pay doesn't wait
        share->fire(creator::ButtonPhase::Release);
        EXPECT_EQ(globals().appdata.coins, c.pay) << c.level;
        button(g, "continue")->fire(creator::ButtonPhase::Release);
        // Gives the window time to close before the next one opens; the three closings are counted
        // at the end.
        advanceTo(now() + 400);
    }
    EXPECT_EQ(count("animationComplete"), 3);
}

TEST_F(LevelUp, LinesAndTheNextSlotButton) {
    // The line follows the advance while the button follows the level, so one window shows Las
    // Vegas and still offers Rome.
    qe::Group* g = open(12, "las_vegas");
    EXPECT_EQ(line(g), "Las Vegas Highrollers unlocked!");
    EXPECT_NE(button(g, "goToNextSlot"), nullptr) << "Rome opens at 12 too";
    app->input().key("enter", qe::KeyPhase::Down);  // Enter continues
    advanceTo(now() + 400);
    EXPECT_EQ(count("animationComplete"), 1);

    g = open(9);
    EXPECT_EQ(line(g), "");
    EXPECT_EQ(button(g, "goToNextSlot"), nullptr);
    button(g, "continue")->fire(creator::ButtonPhase::Release);
    advanceTo(now() + 400);

    g = open(17);
    EXPECT_EQ(line(g), "Unlocked new slot New York!");
}

TEST_F(LevelUp, NextSlotGoesStraightOnOrDownloadsAndAFailureClosesTheWindow) {
    // Installed: straight on.
    const fs::path temp = app->files().temporary();
    fs::create_directories(temp / "worlds/Europe/slots/Rome");
    // The installed package is looked for under the city's slot_path as its name plus .zip. Plain
    // text is enough here, as nothing in this test needs a real archive.
    std::ofstream(temp / "worlds/Europe/slots/Rome/Rome.zip") << "installed";
    qe::Group* g = open(12);
    button(g, "goToNextSlot")->fire(creator::ButtonPhase::Release);
    EXPECT_EQ(nextSlots, 1);
    EXPECT_EQ(globals().slot_array.value("city", ""), "Rome");
    EXPECT_EQ(globals().world, 1);
    advanceTo(now() + 100);
    // Clears away the first window as leaving the scene would, without its end event, so the
    // single animationComplete counted below belongs to the second window.
    ctx().timers.cancelAll();
    ctx().transitions.cancelAll();
    g->removeSelf();

    // Missing: the download; a failure closes the window as continue does.
    globals().world = 1;
    g = open(17);
    button(g, "goToNextSlot")->fire(creator::ButtonPhase::Release);
    // Stops the test here if nothing was sent, since back() on an empty list is undefined.
    ASSERT_FALSE(http->sent().empty());
    // The space in the city's name is escaped in the address but stays a space in the path on
    // disk.
    EXPECT_EQ(http->sent().back().request.url, "http://packages.test/slots/slots/New%20York.zip");
    EXPECT_EQ(globals().world, 1) << "the shown world stays";
    http->respond(http->sent().back().id, 404, "no");
    advanceTo(now() + 500);
    // Still the one event from Rome: the failed download adds none.
    EXPECT_EQ(nextSlots, 1);
    EXPECT_EQ(count("animationComplete"), 1);
    // The body of the 404 answer must not be left as a package, or the city would pass for
    // installed next time.
    EXPECT_FALSE(fs::exists(temp / "worlds/America/slots/New York/New York.zip"));
}

}  // namespace
}  // namespace game::test
