// Start-up of the engine to its first drawn frame, headless.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "engine/app/app.h"
#include "engine/app/start_screen.h"

namespace {

// Times the whole life of an App in each iteration: construction, start screen, one step, one
// drawn frame and, because app is local to the loop body, its destruction too. The folder is named
// by process id, shared by the iterations and removed once the loop ends.
void BM_StartupToFirstFrame(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / ("qe_bench_app_" + std::to_string(getpid()));
    for (auto _ : state) {
        qe::AppOptions o;
        o.headless = true;
        o.fast = true;
        o.documentsDir = (dir / "documents").string();
        o.tempDir = (dir / "temp").string();
        qe::App app(o);
        qe::buildStartScreen(app.sceneLayer(), "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "1.0.2");
        app.advance(qe::App::kStepMs);
        app.drawFrame();
        benchmark::DoNotOptimize(app.steps());
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
