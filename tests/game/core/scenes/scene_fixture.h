/*
 * Builds a whole game without a window for each scene test and lets the test play the server.
 * SetUp() puts a fake Http into the App, starts the game on it, registers the scenes and loads
 * sample app info. A test then asks for a scene, answers lastRequest() through http, and moves the
 * virtual clock with runUntil() or runFor(). What happened is read back from shown and from the
 * open alerts.
 */
#pragma once
// A headless App with the game's scenes registered and a scriptable Http, so that a test can
// hand out packages (real zips in a temporary folder) and progress exactly when it wants.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/app.h"
#include "engine/net/fake_http.h"
#include "game/core/bus/event_bus.h"
#include "game/core/context/context.h"
#include "game/core/mask/generate_mask_file.h"
#include "game/core/records/save_files.h"
#include "game/core/scenes/machine_choice.h"
#include "game/core/scenes/scene_change.h"
#include "game/core/settings/settings.h"
#include "game/core/anim/timers.h"
#include "game/core/anim/transitions.h"
#include "game/core/ui/alerts.h"
#include "tests/game/core/temp_dir.h"
#include "tests/game/support/headless_game.h"
#include "tests/game/support/zip_writer.h"

namespace game::test {

namespace fs = std::filesystem;
using nlohmann::json;

// The bytes of a zip with the given entries (names ending in "/" are folders).
inline std::string zipBytes(const fs::path& scratch, const ZipEntries& entries) {
    // The scratch path is overwritten and then deleted, so it must not name a file that is still
    // needed. A failed write gives an empty string.
    if (!writeZipFile(scratch, entries)) return {};
    std::ifstream in(scratch, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    fs::remove(scratch);
    return bytes;
}

// The path follows from both names: city("America", "New York", 17) gets "worlds/America/slots/New
// York/".
inline json city(const std::string& world, const std::string& name, int required, bool activated = true) {
    return {{"city", name},
            {"slot_path", "worlds/" + world + "/slots/" + name + "/"},
            {"activated", activated},
            {"levelInfo", {{"required", required}, {"amount", 1}}},
            {"machineOptions", {{"columnsAmount", 5}, {"rowsAmount", 3}, {"picsSize", 60}, {"spaceX", 2}, {"spaceY", 4}}}};
}

inline json sampleAppInfo() {
    json sign = {{"filename", "next.png"}, {"fileWidth", 50}, {"fileHeight", 50}};
    json vegas = city("x", "Las Vegas", 12);
    // This city stands outside the worlds list, so the path city() built from the placeholder
    // world is replaced.
    vegas["slot_path"] = "worlds/Las Vegas/";
    return {{"version", 3},
            {"worlds",
             {{{"world", "Europe"},
               {"levels", {city("Europe", "Paris", 1), city("Europe", "London", 2), city("Europe", "Rome", 1, false)}},
               {"next_world", sign}},
              {{"world", "America"}, {"levels", {city("America", "New York", 17)}}, {"next_world", sign}}}},
            {"Las Vegas", vegas},
            {"bonusCollectTime", 3600},
            {"inAppCoins", {1, 2, 3, 4, 5, 6}},
            {"inAppDiscounts", {0, 0, 0, 0, 0, 0}},
            {"rubies_required", {10, 20, 30}},
            {"alert", {{"id", 0}}},
            {"isAlert", false}};
}

class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        app = std::make_unique<qe::App>(headlessOptions((dir.path() / "docs").string(), (dir.path() / "temp").string()));
        ASSERT_TRUE(app->ok());
        auto fake = std::make_unique<qe::FakeHttp>(app->mainQueue());
        // The raw pointer is taken before ownership moves to the App. It is valid only as long as
        // app lives.
        http = fake.get();
        app->setHttp(std::move(fake));

        settings::Settings cfg;
        cfg.serverBaseUrl = "http://packages.test";
        game.start(*app, 0, cfg, [this](const std::string& title, const std::string& message,
                                        const std::vector<std::string>& buttons, std::function<void(int)> onClick) {
            // The click handler is copied into the dialog's callback, because the alert is
            // answered long after this call has returned.
            app->dialogs().showAlert(title, message, buttons, [onClick](const qe::AlertEvent& e) {
                if (onClick) onClick(e.index);
            });
        });

        // Must come after game.start(), since ctx() dereferences the context that the game owns.
        scenes::registerGameScenes(*app, ctx());
        // The lobby lives above the core; its stand-in here does what every scene does first.
        qe::SceneHandlers lobby;
        lobby.create = [this](qe::Group&, const qe::SceneParams&) {
            // Entering a scene starts a new session, which makes answers to requests of the
            // earlier scene stale.
            ++ctx().globals.session;
            ctx().globals.scene = "start";
        };
        app->scenes().registerScene("start", lobby);
        app->scenes().registerScene("slot", qe::SceneHandlers{});
        scenes::watchScenes(*app, ctx().bus,
                            [this](const std::string& name) { shown.push_back({name, app->clock().nowMs()}); });

        Globals& g = globals();
        g.px = app->px();
        g.appInfo = appinfo::parseAppInfo(sampleAppInfo()).info;
        ASSERT_TRUE(g.appInfo);
    }
    void TearDown() override {
        // The game runs on the App, so it is stopped while the App still exists.
        game.stop();
        app.reset();
    }

    [[nodiscard]] Context& ctx() const { return *game.context; }
    [[nodiscard]] Globals& globals() const { return game.context->globals; }

    [[nodiscard]] fs::path temp() const { return app->files().temporary(); }

    // Runs steps of the virtual clock; while nothing is posted but an unzip runs, waits for its
    // result (bounded in wall time) instead of moving time on.
    template <class Done>
    void runUntil(Done done, double maxMs = 10000) {
        // The limit is in virtual time, and reaching it is not reported: the caller has to check
        // its condition again afterwards.
        const double end = app->clock().nowMs() + maxMs;
        int waits = 0;
        while (!done() && app->clock().nowMs() < end) {
            // The unzip runs in real time, so stepping the clock meanwhile could use up maxMs
            // before it finishes. After 200 waits the clock moves on regardless, so a stuck unzip
            // can't hang the test.
            if (app->unzipper().inFlight() > 0 && app->mainQueue().empty() && waits < 200) {
                app->mainQueue().waitForTask(100);
                ++waits;
                continue;
            }
            app->advance(qe::App::kStepMs);
        }
    }
    void runFor(double ms) { app->advance(ms); }

    [[nodiscard]] const qe::FakeHttp::Sent* lastRequest() const {
        return http->sent().empty() ? nullptr : &http->sent().back();
    }
    [[nodiscard]] bool reached(const std::string& scene) const {
        for (const auto& s : shown)
            if (s.first == scene) return true;
        return false;
    }
    // Returns an empty string when no alert is open. With several open, the last in the list
    // counts.
    [[nodiscard]] std::string lastAlertTitle() const {
        auto open = app->dialogs().openAlerts();
        return open.empty() ? "" : open.back().title;
    }

    // Declared first and so destroyed last, after the app that keeps its files in this folder.
    TempDir dir;
    std::unique_ptr<qe::App> app;
    HeadlessGame game;
    qe::FakeHttp* http = nullptr;
    // Pairs each scene name with the virtual time in milliseconds at which it was reported, in
    // order.
    std::vector<std::pair<std::string, double>> shown;
};

}  // namespace game::test
