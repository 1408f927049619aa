#pragma once
// A headless App on the virtual clock with the game's services installed, the app's own
// pictures and sounds of the built content, the Paris machine's card back unpacked into a
// private temporary folder, a seeded generator, and a record of the gamble's events.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/display/resources.h"
#include "game/bonusgames/gamble/gamble.h"
#include "game/bonusgames/gamble/gamble_cards.h"
#include "game/bonusgames/gamble/one_out_of_four.h"
#include "game/core/audio/sounds.h"
#include "game/core/bus/event_bus.h"
#include "game/core/context/context.h"
#include "tests/game/support/headless_game.h"
#include "tests/game/support/zip_writer.h"

namespace game::test {

struct GambleFixture : ::testing::Test {
    std::filesystem::path dir;
    std::unique_ptr<qe::App> app;
    HeadlessGame game;
    qe::Resources savedResources = qe::resources();
    std::vector<creator::Event> finished, won, lost;
    std::vector<std::string> logged;
    qe::log::Sink previousSink;
    double delayMs = 1000;
    int scale = 1;  // the content scale of the App (2: "@2x" pictures, 960 x 640 frames)

    void SetUp() override {
        static int counter = 0;
        dir = std::filesystem::temp_directory_path() /
              ("quellaro-gamble-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "temp");
        previousSink = qe::log::setSink([this](qe::log::Level, std::string_view m) { logged.emplace_back(m); });

        qe::AppOptions o =
            headlessOptions((dir / "documents").string(), (dir / "temp").string(), QUELLARO_TEST_ASSETS_DIR);
        o.fast = true;
        o.scale = scale;
        app = std::make_unique<qe::App>(o);
        ASSERT_TRUE(app->ok());
        game.start(*app, 20240607);
        globals().slot_array = {{"city", "Paris"},
                                {"slot_path", "worlds/Europe/slots/Paris/"},
                                {"machineOptions", {{"gambleDelayBetweenPlays", delayMs}}}};
        unpackCardBack(dir / "temp" / "worlds/Europe/slots/Paris");
        ctx().sounds.load();
        listen();
    }

    void TearDown() override {
        game.stop();
        app.reset();
        qe::resources() = savedResources;
        qe::log::setSink(previousSink);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    void listen() {
        ctx().bus.addRuntimeListener("finishedGambleGlobal", [this](creator::Event& e) { finished.push_back(e); });
        ctx().bus.addRuntimeListener("wonGamble", [this](creator::Event& e) { won.push_back(e); });
        ctx().bus.addRuntimeListener("lostGamble", [this](creator::Event& e) { lost.push_back(e); });
    }

    // The machine's card back from its built package, as the loading scene leaves it.
    static void unpackCardBack(const std::filesystem::path& folder) {
        ASSERT_TRUE(extractZipEntries(QUELLARO_TEST_SLOTS_DIR "/Paris.zip", {"gamble_button.png", "gamble_button@2x.png"},
                                      folder));
    }

    [[nodiscard]] Context& ctx() const { return *game.context; }
    [[nodiscard]] Globals& globals() const { return game.context->globals; }
    void advance(double ms) { app->advance(ms); }
    void tap(float x, float y) {
        app->input().touch(qe::TouchPhase::Began, x, y, 0, app->clock().nowMs());
        app->input().touch(qe::TouchPhase::Ended, x, y, 0, app->clock().nowMs());
    }
    void press(const std::string& key) {
        app->input().key(key, qe::KeyPhase::Down);
        app->input().key(key, qe::KeyPhase::Up);
    }

    gamble::OneOutOfFour* open(const std::string& mode, double amount) {
        return dynamic_cast<gamble::OneOutOfFour*>(gamble::makeDouble(ctx(), "oneOutOfFour", mode, amount));
    }
    // The number (from 1) of the first card of the current deal with the outcome.
    static int cardWith(const gamble::OneOutOfFour& g, gamble::Outcome outcome) {
        for (const auto* c : g.buttons)
            if (c->outcome == outcome) return c->number;
        return 0;
    }
    void tapCard(const gamble::OneOutOfFour& g, int number) { tap(g.cardX(number), gamble::OneOutOfFour::kRowY); }
    // The take-win and mode-switch buttons, bottom left and bottom right.
    void tapTakeWin() { tap(37.5f, 290); }
    void tapModeSwitch() { tap(432.5f, 295.5f); }
    [[nodiscard]] bool onStage(const qe::DisplayObject* o) const {
        for (int i = 0; i < app->stage().numChildren(); ++i)
            if (app->stage().child(i) == o) return true;
        return false;
    }
    bool save(const std::string& name) {
        app->drawFrame();
        const char* out = std::getenv("QUELLARO_SHOTS");
        const std::string folder = out ? out : dir.string();
        return app->saveFrame(folder + "/" + name);
    }
};

}  // namespace game::test
