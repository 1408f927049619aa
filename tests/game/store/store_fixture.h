#pragma once
// One run of the game's store side on a headless App with the built app assets: the context
// reading the save files as start-up does, the sandbox store in the documents folder, and the
// store and promotion modules over a plain scene. A test can end a run (as if the program were
// killed: nothing is saved on the way out) and start the next one on the same folders.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/app.h"
#include "engine/platform/sandbox_store.h"
#include "game/core/context/context.h"
#include "game/store/promotion.h"
#include "tests/engine/support/headless.h"
#include "tests/game/support/headless_game.h"

namespace game::test {

// How one run starts.
struct StoreRun {
    qe::SandboxStoreOptions store;
    std::string appstore = "google";
    bool withAppInfo = true;
    int scale = 1;
    bool load = true;
    settings::Settings settings;
};

struct StoreFixture : ::testing::Test {
    qe::test::ResourcesScope resourcesScope;
    qe::test::TempDir dir;
    std::unique_ptr<qe::App> app;
    HeadlessGame game;
    std::unique_ptr<qe::SandboxStore> sandbox;
    std::unique_ptr<store::Promotion> promotion;
    std::vector<std::string> opened;  // addresses given to the browser
    std::vector<double> coinEvents;  // "str" of every "coinsAmountUpdate"

    [[nodiscard]] Context& ctx() const { return *game.context; }
    [[nodiscard]] Globals& globals() const { return game.context->globals; }
    [[nodiscard]] iap::Iap& iap() const { return promotion->iap; }
    [[nodiscard]] creditsStore::CoinStore& coinStore() const { return promotion->coinStore; }

    // Packages as the app info gives them.
    static appinfo::AppInfo appInfo() {
        appinfo::AppInfo info;
        info.inAppCoins = {500000, 100000, 35000, 15000, 6000, 2000};
        info.inAppDiscounts = {40, 10, 25, 20, 15, 0};
        return info;
    }

    using Run = StoreRun;

    void startRun(const Run& run = Run{}) {
        qe::AppOptions o = headlessOptions(dir.file("documents"), dir.file("temp"), QUELLARO_ASSETS_DIR);
        o.scale = run.scale;
        app = std::make_unique<qe::App>(o);
        ASSERT_TRUE(app->ok());
        game.start(*app, 20261225, run.settings);
        Context& c = ctx();
        c.sounds.load();
        for (const char* name : {"appdata", "appinfo"}) {
            c.saves.makeAppData(name);
            if (auto stored = c.saves.readAppData(name)) {
                if (std::string(name) == "appdata") c.globals.appdata = playerFromJson(*stored);
                else c.globals.appinfo = installFromJson(*stored);
            }
        }
        c.globals.appstore = run.appstore;
        if (run.withAppInfo) c.globals.appInfo = appInfo();
        c.bus.addRuntimeListener("coinsAmountUpdate", [this](creator::Event& e) {
            const nlohmann::json& v = e.contains("str") ? e["str"] : nlohmann::json();
            coinEvents.push_back(v.is_number()   ? v.get<double>()
                                 : v.is_string() ? std::stod(v.get<std::string>())
                                                 : -1);
        });
        app->scenes().registerScene(
            "screen", qe::SceneHandlers{[](qe::Group& view, const qe::SceneParams&) {
                qe::Rect* back = view.emplace<qe::Rect>(568.f, 320.f, qe::Color{30, 60, 110, 255});
                back->x = 240;
                back->y = 160;
            }});
        app->scenes().gotoScene("screen", qe::SceneOptions{"none", 0});
        app->advance(20);
        sandbox =
            std::make_unique<qe::SandboxStore>(app->dialogs(), app->timers(), dir.path() / "documents", run.store);
        qe::App* a = app.get();
        iap::Activity activity{[a] { a->dialogs().showActivity(); }, [a] { a->dialogs().hideActivity(); }};
        promotion = std::make_unique<store::Promotion>(c, *sandbox, activity,
                                                       [this](const std::string& url) { opened.push_back(url); });
        if (run.load) promotion->load();
    }

    // Ends the run without saving anything more, as a killed program would.
    void endRun() {
        promotion.reset();
        sandbox.reset();
        game.stop();
        app.reset();
        coinEvents.clear();
    }

    void TearDown() override { endRun(); }

    void advance(double ms) { app->advance(ms); }
    // Runs frames until no HTTP transfer is in flight (real I/O: bounded in wall time).
    void waitForHttp() {
        for (int i = 0; i < 400 && app->http().inFlight() > 0; ++i) {
            app->mainQueue().waitForTask(50);
            app->advance(qe::App::kStepMs);
        }
        app->advance(qe::App::kStepMs);
    }

    // The confirm dialog of the sandbox (the newest alert); nullopt when none is open.
    [[nodiscard]] std::optional<qe::AlertInfo> topAlert() const {
        auto open = app->dialogs().openAlerts();
        if (open.empty()) return std::nullopt;
        return open.back();
    }
    // Presses button `index` of the newest alert.
    void press(int index) {
        auto top = topAlert();
        ASSERT_TRUE(top.has_value());
        ASSERT_TRUE(app->dialogs().press(top->id, index));
    }

    // What the player file holds now.
    [[nodiscard]] PlayerRecord savedPlayer() const {
        auto stored = game.context ? ctx().saves.readAppData("appdata") : std::nullopt;
        return stored ? playerFromJson(*stored) : PlayerRecord{};
    }
};

}  // namespace game::test
