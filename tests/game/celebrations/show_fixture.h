#pragma once
// A headless App with the built app assets and sounds, installed as the game's services, and a
// stand-in for the slot scene's side of a celebration: a view holding a touchable machine and
// the three spin buttons, and the shared fields a show reads and writes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/app.h"
#include "engine/display/factory.h"
#include "game/celebrations/spec_win.h"
#include "game/core/audio/sounds.h"
#include "game/core/bus/event_bus.h"
#include "game/core/context/context.h"
#include "game/core/settings/settings.h"
#include "tests/engine/support/headless.h"
#include "tests/game/support/headless_game.h"

namespace game::test {

struct ShowFixture : ::testing::Test {
    static constexpr qe::Color kMachineColour{20, 90, 40, 255};

    qe::test::ResourcesScope resourcesScope;
    qe::test::TempDir dir;
    std::unique_ptr<qe::App> app;
    HeadlessGame game;
    qe::Group* view = nullptr;
    qe::Rect* machine = nullptr;
    qe::Rect* spinBtn = nullptr;
    qe::Rect* stopBtn = nullptr;
    qe::Rect* autoplayBtn = nullptr;
    int machineTouches = 0;

    // The scene's shared fields.
    slot_rules::ModeStack mode;
    bool isGameReady = false;
    double winAmount = 0;
    bool autoPlay = false;
    int timerCancels = 0;
    bool hasSpecWinGroup = false;
    std::string activeSpecWinGroup;

    // (virtual ms, name) of every "animationComplete" and "autoPlay".
    std::vector<std::pair<double, std::string>> events;

    [[nodiscard]] Context& ctx() const { return *game.context; }
    [[nodiscard]] Globals& globals() const { return game.context->globals; }

    void SetUp() override {
        const qe::AppOptions o = headlessOptions(dir.file("documents"), dir.file("temp"), QUELLARO_ASSETS_DIR);
        app = std::make_unique<qe::App>(o);
        ASSERT_TRUE(app->ok());
        settings::Settings cfg;
        prepare(cfg);
        game.start(*app, 20240601, std::move(cfg));
        ctx().sounds.load();
        for (const char* name : {"animationComplete", "autoPlay"})
            ctx().bus.addRuntimeListener(name, [this](creator::Event& e) {
                events.emplace_back(app->clock().nowMs(), e["name"].get<std::string>());
            });

        view = qe::newGroup(app->sceneLayer());
        machine = qe::newRect(*view, 0, 0, 480, 320, kMachineColour);
        machine->addTouchListener([this](const qe::TouchEvent& e) {
            if (e.phase == qe::TouchPhase::Began) ++machineTouches;
            return true;
        });
        spinBtn = qe::newRect(*view, 360, 260, 111, 51, qe::Color{200, 0, 0, 255});
        stopBtn = qe::newRect(*view, 360, 260, 111, 51, qe::Color{0, 0, 200, 255});
        autoplayBtn = qe::newRect(*view, 360, 260, 111, 51, qe::Color{200, 200, 0, 255});
        stopBtn->isVisible = autoplayBtn->isVisible = false;
    }

    // Before the game's context is made: a fixture may install the App's Http or change settings.
    virtual void prepare(settings::Settings&) {}

    void TearDown() override {
        game.stop();
        app.reset();
    }

    [[nodiscard]] specWin::CelebrationRequest request(double winSize = 0) {
        specWin::CelebrationRequest r;
        r.gVariables.currentMode = [m = &mode] { return m->current(); };
        r.gVariables.gameReady = [b = &isGameReady] { *b = true; };
        r.gVariables.winAmount = [w = &winAmount] { return *w; };
        r.gVariables.addWinAmount = [w = &winAmount](double coins) { *w += coins; };
        r.spinButton.autoPlay = [a = &autoPlay] { return *a; };
        r.spinButton.setAutoPlay = [a = &autoPlay](bool on) { *a = on; };
        r.spinButton.cancelTimer = [this] { ++timerCancels; };
        r.spinButton.spinBtn = spinBtn->handle();
        r.spinButton.stopBtn = stopBtn->handle();
        r.spinButton.autoplayBtn = autoplayBtn->handle();
        r.autoSpinWinDelay = 500;
        r.localGroup.view = view;
        r.localGroup.setShowing = [h = &hasSpecWinGroup](bool showing) { *h = showing; };
        r.localGroup.setActiveKind = [k = &activeSpecWinGroup](const std::string& kind) { *k = kind; };
        r.winSize = winSize;
        return r;
    }

    // What the slot scene does: mark the show as running, then ask for it.
    qe::Group* start(const std::string& kind, double winSize = 0) {
        hasSpecWinGroup = true;
        isGameReady = false;
        return specWin::generateDollars(ctx(), kind, request(winSize));
    }

    [[nodiscard]] double now() const { return app->clock().nowMs(); }
    void advanceTo(double ms) {
        if (ms > requested_) app->advance(ms - requested_);
        requested_ = std::max(requested_, ms);
    }
    [[nodiscard]] bool playing(const std::string& key) const {
        auto it = ctx().sounds.sounds().find(key);
        return it != ctx().sounds.sounds().end() && it->second.isPlaying;
    }
    [[nodiscard]] int count(const std::string& name) const {
        int n = 0;
        for (const auto& e : events) n += e.second == name;
        return n;
    }
    // A touch on the machine, away from the buttons; true when the machine received it.
    bool touchMachine() {
        const int before = machineTouches;
        app->input().queueTouch(qe::TouchPhase::Began, 100, 100);
        app->input().queueTouch(qe::TouchPhase::Ended, 100, 100);
        advanceTo(requested_ + qe::App::kStepMs);
        return machineTouches > before;
    }

private:
    double requested_ = 0;
};

}  // namespace game::test
