#pragma once
// A headless App on the virtual clock with the game's services, the app's own pictures and
// sounds of the built content and a seeded generator, for playing one bonus game the way the
// bonus intro opens it: through the registry, inside a host group, started by "bonus_began".
// Every "<type>_finished" is recorded.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/display/factory.h"
#include "engine/display/resources.h"
#include "engine/input/input.h"
#include "game/bonusgames/bonus_games.h"
#include "game/bonusgames/common/bonus_game.h"
#include "game/core/audio/sounds.h"
#include "game/core/bus/event_bus.h"
#include "game/core/context/context.h"
#include "game/slot_rules/bonus_table.h"
#include "tests/game/support/headless_game.h"
#include "tests/game/support/zip_writer.h"

namespace game::test {

struct BonusFixture : ::testing::Test {
    std::filesystem::path dir;
    std::unique_ptr<qe::App> app;
    HeadlessGame game;
    qe::Resources savedResources = qe::resources();
    qe::log::Sink previousSink;
    std::vector<std::string> logged;
    std::vector<creator::Event> finished;
    std::vector<std::string> events;  // names of the game's own events, in order
    slot_rules::BonusTable table;
    bonusgames::GModes gModes;
    qe::Group* host = nullptr;

    void SetUp() override { make(1, 20241225); }

    void make(int scale, std::uint64_t seed) {
        reset();
        static int counter = 0;
        dir = std::filesystem::temp_directory_path() /
              ("quellaro-bonus-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "temp");
        previousSink = qe::log::setSink([this](qe::log::Level, std::string_view m) { logged.emplace_back(m); });
        qe::AppOptions o =
            headlessOptions((dir / "documents").string(), (dir / "temp").string(), QUELLARO_TEST_ASSETS_DIR);
        o.fast = true;
        o.scale = scale;
        o.scaleGiven = true;
        app = std::make_unique<qe::App>(o);
        ASSERT_TRUE(app->ok());
        game.start(*app, seed);
        ctx().sounds.load();
        bonusgames::registerBonusGames(ctx());
        gModes.bonus = &table;
        host = qe::newGroup(app->stage());
    }

    void reset() {
        if (!app) return;
        if (host) host->removeSelf();
        host = nullptr;
        game.stop();
        app.reset();
        qe::resources() = savedResources;
        qe::log::setSink(previousSink);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        finished.clear();
        events.clear();
    }

    void TearDown() override { reset(); }

    [[nodiscard]] Context& ctx() const { return *game.context; }

    // Opens the game of `type` as the bonus intro does; nullptr when it does not open.
    template <class G>
    G* open(const std::string& type, int betLevel, int hitsAmount) {
        for (const char* name : {"_finished", "stopBgMusic", "numberUpdated", "wheel_fullspeed_spinning"}) {
            const std::string event = name[0] == '_' ? type + name : std::string(name);
            ctx().bus.addRuntimeListener(event, [this, event](creator::Event& e) {
                events.push_back(event);
                if (event.size() > 9 && event.compare(event.size() - 9, 9, "_finished") == 0) finished.push_back(e);
            });
        }
        const bonusgames::Show* show = bonusgames::registry(ctx()).find(type);
        if (!show) return nullptr;
        qe::Group* g = (*show)(ctx(), *host, gModes, betLevel, hitsAmount);
        return dynamic_cast<G*>(g);
    }
    void begin() { ctx().bus.dispatchEvent("bonus_began"); }

    void advance(double ms) { app->advance(ms); }
    void tap(float x, float y) {
        app->input().touch(qe::TouchPhase::Began, x, y, 0, app->clock().nowMs());
        app->input().touch(qe::TouchPhase::Ended, x, y, 0, app->clock().nowMs());
    }
    void press(const std::string& key) {
        app->input().key(key, qe::KeyPhase::Down);
        app->input().key(key, qe::KeyPhase::Up);
    }
    [[nodiscard]] double win(size_t i = 0) const { return finished.at(i)["win"].get<double>(); }

    // Draws a frame and saves it (into $QUELLARO_SHOTS when set, else the test's folder).
    bool save(const std::string& name) {
        app->drawFrame();
        const char* out = std::getenv("QUELLARO_SHOTS");
        const std::string folder = out ? out : dir.string();
        const std::string suffix = app->contentScale() == 2 ? "@2x" : "";
        return app->saveFrame(folder + "/" + name + suffix + ".png");
    }

    // Unpacks `names` from a machine's built package into temp / slot_path.
    void unpack(const std::string& city, const std::string& slotPath, const std::vector<std::string>& names) {
        const std::filesystem::path folder = dir / "temp" / slotPath;
        std::filesystem::create_directories(folder / "pics");
        ASSERT_TRUE(extractZipEntries(std::string(QUELLARO_TEST_SLOTS_DIR) + "/" + city + ".zip", names, folder)) << city;
    }
};

}  // namespace game::test
