// Speed of the machine math engine: base-game spins (draw + evaluate, features played when they
// come) of the built 25-line machines, on one core and on all of them. The targets: at least
// 10 million spins per second on one core, and all cores at least 0.8 x cores x that.
// Run: build/release/bench/tools/math/machine_math_bench
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "game/slot_rules/slot_definition.h"
#include "tools/math/engine/runner.h"

namespace {

using namespace machine_math;

std::unique_ptr<Machine> load(const std::string& city) {
    std::ifstream in(std::filesystem::path(QUELLARO_CONTENT_OUT) / "server" / "app_info.json");
    const auto record = nlohmann::json::parse(in, nullptr, false);
    nlohmann::json entry;
    if (city == "Las Vegas") entry = record["Las Vegas"];
    for (const auto& w : record["worlds"])
        for (const auto& e : w["levels"])
            if (e["city"] == city) entry = e;
    auto r = game::slot_rules::loadDefinition(entry);
    if (!r.ok()) std::abort();
    return std::make_unique<Machine>(std::move(*r.definition));
}

const char* const kCities[] = {"Prague", "Chicago", "Las Vegas"};  // the 25-line machines

// One chunk of 65536 spins on one core.
void BM_SpinsOneCore(benchmark::State& state) {
    const auto m = load(kCities[state.range(0)]);
    const DrawPath path = state.range(1) ? DrawPath::Scene : DrawPath::Fast;
    const std::uint64_t spins = path == DrawPath::Fast ? 65536 : 4096;
    std::uint64_t chunk = 0;
    for (auto _ : state) {
        auto t = runChunk(*m, 1, chunk++, spins, path);
        benchmark::DoNotOptimize(t.common.total.sum);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * spins));
    state.SetLabel(std::string(kCities[state.range(0)]) + (path == DrawPath::Fast ? "" : ", scene path"));
}
BENCHMARK(BM_SpinsOneCore)->Args({0, 0})->Args({1, 0})->Args({2, 0})->Args({1, 1})->Unit(benchmark::kMillisecond);

// Every core, chunks spread as quellaro-math spreads them.
void BM_SpinsAllCores(benchmark::State& state) {
    const auto m = load(kCities[state.range(0)]);
    RunOptions o;
    o.threads = std::max(1u, std::thread::hardware_concurrency());
    o.spins = static_cast<std::uint64_t>(o.threads) * 8 * o.chunkSpins;
    std::uint64_t seed = 1;
    for (auto _ : state) {
        o.seed = seed++;
        auto t = runTally(*m, o);
        benchmark::DoNotOptimize(t.common.total.sum);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * o.spins));
    state.SetLabel(std::string(kCities[state.range(0)]) + ", " + std::to_string(o.threads) + " threads");
}
BENCHMARK(BM_SpinsAllCores)->Arg(0)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
