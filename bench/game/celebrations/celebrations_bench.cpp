// One frame (update + draw, software renderer, scale 1) of a slot-like screen while a show runs:
// the epic win over the broken glass with the dollar shower falling and the machine shaking;
// the feature-finished window at its fullest dollar rain (a dollar every 2 ms); the bonus intro
// at its fullest rain (a drop every 3 ms).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "engine/app/app.h"
#include "engine/display/factory.h"
#include "game/celebrations/bonus_window.h"
#include "game/celebrations/spec_win.h"
#include "game/core/audio/sounds.h"
#include "game/core/context/context.h"
#include "tests/game/support/headless_game.h"

namespace {

constexpr double kLandedMs = 560;      // the picture has landed, the shower has begun
constexpr double kShowerEndMs = 3000;  // most notes are still falling until about here

struct Machine {
    std::filesystem::path folder;
    std::unique_ptr<qe::App> app;
    game::test::HeadlessGame game;
    game::Context* ctx = nullptr;
    qe::Group* view = nullptr;
    game::slot_rules::ModeStack mode;
    bool isGameReady = true, autoPlay = false, hasSpecWinGroup = false;
    std::string active;
    qe::Handle<qe::Group> show;
    double showStart = 0;

    Machine() {
        folder = std::filesystem::temp_directory_path() / ("quellaro_cel_bench_" + std::to_string(getpid()));
        qe::AppOptions o = game::test::headlessOptions((folder / "documents").string(), (folder / "temp").string(),
                                                       QUELLARO_ASSETS_DIR);
        o.scale = 1;
        app = std::make_unique<qe::App>(o);
        ctx = &game.start(*app, 0);
        ctx->sounds.load();
        buildScreen();
    }
    ~Machine() {
        game.stop();
        app.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    // Background, reel window of 5 x 3 symbols under its shade, top bar, boxes and spin button.
    void buildScreen() {
        view = qe::newGroup(app->sceneLayer());
        qe::Image* bg = qe::newImage(*view, "loading_bg.png", 568, 320);
        bg->x = 240, bg->y = 160;
        const char* symbols[] = {"ruby.png", "credits.png", "checkmark.png", "smalldollar.png", "dollar.png"};
        for (int c = 0; c < 5; ++c)
            for (int r = 0; r < 3; ++r) {
                qe::Image* cell = qe::newImage(*view, symbols[(c + r) % 5], 76, 76);
                cell->x = 80 + c * 80.f, cell->y = 85 + r * 77.f;
            }
        qe::Image* shade = qe::newImage(*view, "reel_shade.png", 403, 231);
        shade->x = 240, shade->y = 162;
        qe::Image* bar = qe::newImage(*view, "bonusbar.png");
        bar->x = 240, bar->y = 14;
        qe::Image* bet = qe::newImage(*view, "totalbet.png");
        bet->x = 60, bet->y = 296;
        qe::Image* win = qe::newImage(*view, "totalwin.png");
        win->x = 200, win->y = 296;
        qe::Image* spin = qe::newImage(*view, "spinbutton.png", 111, 51);
        spin->x = 410, spin->y = 292;
    }

    void startShow() {
        ctx->timers.cancelAll();
        ctx->transitions.cancelAll();
        if (qe::Group* g = show.get()) g->removeSelf();
        view->x = view->y = 0;
        ctx->rng.seed(102);  // the same shower every round
        game::specWin::CelebrationRequest r;
        r.gVariables.currentMode = [m = &mode] { return m->current(); };
        r.gVariables.gameReady = [b = &isGameReady] { *b = true; };
        r.spinButton.autoPlay = [a = &autoPlay] { return *a; };
        r.spinButton.setAutoPlay = [a = &autoPlay](bool on) { *a = on; };
        r.localGroup.view = view;
        r.localGroup.setShowing = [h = &hasSpecWinGroup](bool showing) { *h = showing; };
        r.localGroup.setActiveKind = [k = &active](const std::string& kind) { *k = kind; };
        r.winSize = 400;
        hasSpecWinGroup = true;
        qe::Group* g = game::specWin::generateDollars(*ctx, "epicWin", r);
        show = g ? g->groupHandle() : qe::Handle<qe::Group>{};
        showStart = app->clock().nowMs();
        app->advance(kLandedMs);
    }

    void reset() {
        ctx->timers.cancelAll();
        ctx->transitions.cancelAll();
        if (qe::Group* g = show.get()) g->removeSelf();
        view->x = view->y = 0;
        ctx->rng.seed(102);
    }

    // The window of a won feature, once its dollars have fallen for longer than any takes (1.6 s).
    void startBonusWindow() {
        reset();
        game::showBonusWindow::Request r;
        r.kind = "Bonus";
        r.view = view;
        r.win = 123456;
        qe::Group* g = game::showBonusWindow::show(*ctx, r);
        show = g ? g->groupHandle() : qe::Handle<qe::Group>{};
        showStart = app->clock().nowMs();
        app->advance(1700);
    }

    // The bonus intro with its rain at its fullest: the rain starts at 2.9 s and drops live 2.8 s.
    void startBonusIntro() {
        reset();
        game::specWin::CelebrationRequest r;
        r.gVariables.currentMode = [m = &mode] { return m->current(); };
        r.gVariables.gameReady = [b = &isGameReady] { *b = true; };
        r.spinButton.autoPlay = [a = &autoPlay] { return *a; };
        r.spinButton.setAutoPlay = [a = &autoPlay](bool on) { *a = on; };
        r.localGroup.view = view;
        r.localGroup.setShowing = [h = &hasSpecWinGroup](bool showing) { *h = showing; };
        r.localGroup.setActiveKind = [k = &active](const std::string& kind) { *k = kind; };
        r.bonusType = "sticking wilds";
        r.hitsAmount = 3;
        qe::Group* g = game::specWin::generateDollars(*ctx, "bonus", r);
        show = g ? g->groupHandle() : qe::Handle<qe::Group>{};
        showStart = app->clock().nowMs();
        app->advance(5800);
    }
};

// Frames of a show, started again (outside the timing) once `restartAfterMs` of it have passed,
// so every measured frame is at the show's busiest.
void showFrames(benchmark::State& state, void (Machine::*start)(), double restartAfterMs) {
    Machine m;
    (m.*start)();
    for (auto _ : state) {
        if (m.app->clock().nowMs() - m.showStart > restartAfterMs) {
            state.PauseTiming();
            (m.*start)();
            state.ResumeTiming();
        }
        m.app->advance(qe::App::kStepMs);
        m.app->drawFrame();
    }
}

void BM_EpicWinFrame(benchmark::State& state) { showFrames(state, &Machine::startShow, kShowerEndMs); }
BENCHMARK(BM_EpicWinFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The window closes 5 s after it opened; the rain is at its fullest from 1.6 s.
void BM_BonusWindowFullestRainFrame(benchmark::State& state) { showFrames(state, &Machine::startBonusWindow, 4900); }
BENCHMARK(BM_BonusWindowFullestRainFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Without a tap the intro rains on; restart now and then so the timings stay comparable.
void BM_BonusIntroFullestRainFrame(benchmark::State& state) { showFrames(state, &Machine::startBonusIntro, 12000); }
BENCHMARK(BM_BonusIntroFullestRainFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same screen with no show, for comparison.
void BM_SlotLikeFrameAtRest(benchmark::State& state) {
    Machine m;
    for (auto _ : state) {
        m.app->advance(qe::App::kStepMs);
        m.app->drawFrame();
    }
}
BENCHMARK(BM_SlotLikeFrameAtRest)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
