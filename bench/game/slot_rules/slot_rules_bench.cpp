// Speed of the machine rules. The target: evaluating a settled 5 x 3 window against 25
// paylines in at most 1 microsecond.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <vector>

#include <benchmark/benchmark.h>

#include "game/slot_rules/line_evaluator.h"
#include "game/slot_rules/symbol_draw.h"

namespace {

using namespace game::slot_rules;

// The fixture machine with 25 different paylines.
SlotDefinition machine() {
    std::ifstream in(SLOT_RULES_FIXTURE);
    nlohmann::json j = nlohmann::json::parse(in);
    nlohmann::json lines = nlohmann::json::array();
    for (int code = 0; lines.size() < 25; code += 7) {  // spread over the 243 row patterns
        nlohmann::json line = nlohmann::json::array();
        int rest = code % 243;
        for (int c = 0; c < 5; ++c, rest /= 3) line.push_back(rest % 3 + 1);
        if (std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(line);
    }
    j["lines"] = lines;
    DefinitionResult r = loadDefinition(j);
    if (!r.ok()) std::abort();
    return *r.definition;
}

// Windows filled by the reels' own draw, so wins, wilds and specials occur as in play.
std::vector<Window> windows(const SlotDefinition& d, size_t count) {
    Rng rng(42);
    std::vector<Window> out(count);
    for (Window& w : out) {
        w.rows = 3;
        for (int c = 1; c <= 5; ++c)
            for (int r = 1; r <= 3; ++r) w.set(c, r, drawSymbol(d, rng));
    }
    return out;
}

void BM_EvaluateWindow25Lines(benchmark::State& state) {
    const SlotDefinition d = machine();
    const LineEvaluator ev(d);
    const std::vector<Window> ws = windows(d, 1024);
    Evaluation out;
    size_t i = 0;
    for (auto _ : state) {
        ev.evaluate(ws[i++ & 1023], 100, out);
        benchmark::DoNotOptimize(out.lineTotal);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_EvaluateWindow25Lines);

void BM_DrawSymbol(benchmark::State& state) {
    const SlotDefinition d = machine();
    Rng rng(1);
    for (auto _ : state) benchmark::DoNotOptimize(drawSymbol(d, rng));
}
BENCHMARK(BM_DrawSymbol);

void BM_ChooseCellSymbolBonusSpin(benchmark::State& state) {
    const SlotDefinition d = machine();
    Rng rng(1);
    const int column[12] = {1, 2, 3, 1, 2, 3, 4, 1, 2, 3, 1, 2};
    const CellRequest req{.mode = Mode::Bonus};
    for (auto _ : state) benchmark::DoNotOptimize(chooseCellSymbol(d, column, req, rng));
}
BENCHMARK(BM_ChooseCellSymbolBonusSpin);

}  // namespace

BENCHMARK_MAIN();
