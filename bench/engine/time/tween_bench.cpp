// Cost of advancing many running tweens by one 60 Hz frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/time/tween_system.h"

namespace {

struct Dot : qe::DisplayObject {
    void drawContent(qe::Renderer&, const qe::Transform&) const override {}
};

void BM_UpdateRunningTweens(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    qe::Clock clock;
    qe::TweenSystem tweens(clock);
    std::vector<std::unique_ptr<Dot>> dots;
    dots.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        dots.push_back(std::make_unique<Dot>());
        // Long enough that none finishes during the run; x, y, rotation and alpha as in a rain.
        tweens.to(dots.back()->handle(), {.x = 400, .y = 300, .rotation = 720, .alpha = 0,
                                          .durationMs = 1e12, .easing = qe::easing::inOutQuad});
    }
    for (auto _ : state) {
        clock.advance(1000.0 / 60);
        tweens.update(clock.nowMs());
        benchmark::DoNotOptimize(dots.front()->x);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
    state.counters["ns_per_tween"] = benchmark::Counter(
        static_cast<double>(state.iterations() * n), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateRunningTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
