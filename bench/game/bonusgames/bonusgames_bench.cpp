// One frame (update + draw, software renderer, scale 1) of each bonus game at its busiest
// moment: the wheel at full speed under its fireflies, the ball field with every label showing,
// the high-low number rolling, the ships breathing while a prize counts up, and both grids of
// the value-times-multiplier game revealed.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/app/app.h"
#include "engine/display/factory.h"
#include "game/bonusgames/bonus_games.h"
#include "game/bonusgames/common/bonus_game.h"
#include "game/bonusgames/lasvegas/lasvegas.h"
#include "game/bonusgames/pariswheel/pariswheel.h"
#include "game/core/audio/sounds.h"
#include "game/core/context/context.h"
#include "game/slot_rules/bonus_table.h"
#include "tests/game/support/headless_game.h"

namespace {

// Puts one bonus game, chosen by its type name, into a headless App of its own. The constructor
// starts the game context, registers the shows, fills a table and calls the matching show with a
// group on the stage. A benchmark then uses press() and advance() to reach the moment it wants,
// and times frame() from there. Every call of a benchmark function builds a fresh Bonus before its
// timed loop.
struct Bonus {
    std::filesystem::path folder;
    std::unique_ptr<qe::App> app;
    game::test::HeadlessGame game;
    game::Context* ctx = nullptr;
    game::slot_rules::BonusTable table;
    game::bonusgames::GModes gModes;
    qe::Group* host = nullptr;
    game::bonusgames::BonusGame* bonus = nullptr;

    explicit Bonus(const std::string& type) {
        // Process id and type together keep runs and games out of each other's files.
        folder = std::filesystem::temp_directory_path() / ("quellaro_bonus_bench_" + std::to_string(getpid()) + type);
        qe::AppOptions o = game::test::headlessOptions((folder / "documents").string(), (folder / "temp").string(),
                                                       QUELLARO_ASSETS_DIR);
        o.scale = 1;
        o.fast = true;
        app = std::make_unique<qe::App>(o);
        ctx = &game.start(*app, 7);
        ctx->sounds.load();
        game::bonusgames::registerBonusGames(*ctx);
        table.values = {1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 5, 5, 5, 6, 6, 8, 8, 10, 10, 12, 15, 15, 20, 25};
        table.multipliers = {1, 1, 1, 2, 2, 3, 3, 4, 5};
        table.bustAmount = std::pair{6, 10};
        // Cuts the 24 values to the first nine, as many as there are multipliers. The high-low
        // game below keeps the first ten, 1 to 4.
        if (type == "valuexmultiplier") table.values.resize(9);
        if (type == "highlow") table.values.resize(10);
        // Points into this object, so the table must be cut to size before the show reads it, and
        // a Bonus must not be copied or moved afterwards.
        gModes.bonus = &table;
        host = qe::newGroup(app->stage());
        const game::bonusgames::Show* show = game::bonusgames::registry(*ctx).find(type);
        // The type has to be one of those registered above, because the show found is called
        // straight away.
        bonus = dynamic_cast<game::bonusgames::BonusGame*>((*show)(*ctx, *host, gModes, 5, 5));
        ctx->bus.dispatchEvent("bonus_began");
    }
    // The host sits on the App's stage, so it is removed and the game stopped while the App still
    // exists; the folder goes last. The error code keeps a failed removal from throwing out of the
    // destructor.
    ~Bonus() {
        host->removeSelf();
        game.stop();
        app.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    // No time passes between down and up, so the next step finds the key already released.
    void press(const std::string& key) {
        app->input().key(key, qe::KeyPhase::Down);
        app->input().key(key, qe::KeyPhase::Up);
    }
    void frame() {
        app->advance(qe::App::kStepMs);
        app->drawFrame();
    }
};

void BM_WheelAtFullSpeed(benchmark::State& state) {
    Bonus b("pariswheel");
    auto* wheel = dynamic_cast<game::pariswheel::WheelGame*>(b.bonus);
    b.app->advance(8000);  // fireflies fill the screen
    b.press("space");
    // Waits two time bases and a margin of 100 ms; a time base of 1000 would make that 2100 ms.
    b.app->advance(2 * wheel->timeBase + 100);
    for (auto _ : state) b.frame();  // full speed lasts until Stop
    state.counters["fireflies"] = wheel->fireflies->numChildren();
}
BENCHMARK(BM_WheelAtFullSpeed)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_BallFieldOpened(benchmark::State& state) {
    Bonus b("lasvegas");
    auto* balls = dynamic_cast<game::lasvegas::BallGame*>(b.bonus);
    // Opens every ball without a bust first, then a single bust, since that one sets off the end
    // of the game.
    for (const auto& ball : balls->balls)
        if (!ball.bust) balls->openBall(ball.number);
    for (const auto& ball : balls->balls)
        if (ball.bust) {
            balls->openBall(ball.number);
            break;
        }
    for (auto _ : state) b.frame();  // every label shows; the end comes after 3 s
}
BENCHMARK(BM_BallFieldOpened)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_HighLowRolling(benchmark::State& state) {
    Bonus b("highlow");
    int frames = 0;
    for (auto _ : state) {
        // At 60 steps a second, 120 frames are 2 s, so the next guess comes before the 2.3 s roll
        // is over.
        if (++frames % 120 == 0) {  // a roll lasts 2.3 s: guess again to keep rolling
            state.PauseTiming();
            b.press("space");
            state.ResumeTiming();
        }
        b.frame();
    }
}
BENCHMARK(BM_HighLowRolling)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PickOneRevealing(benchmark::State& state) {
    Bonus b("pickone");
    b.press("space");
    // Lets the first 1.5 s after the key pass untimed.
    b.app->advance(1500);
    for (auto _ : state) b.frame();
}
BENCHMARK(BM_PickOneRevealing)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ValueTimesMultiplierRevealed(benchmark::State& state) {
    Bonus b("valuexmultiplier");
    // Both presses arrive before any time has passed, so what they set off plays within the timed
    // frames.
    b.press("space");
    b.press("space");
    for (auto _ : state) b.frame();
}
BENCHMARK(BM_ValueTimesMultiplierRevealed)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
