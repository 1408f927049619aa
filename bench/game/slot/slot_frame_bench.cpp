// One frame of the slot scene on a built machine while all five columns spin: the App's step
// (frame listeners, timers, tweens, sprites) plus drawing the whole stage with the headless
// software renderer at content scale 1. "Paris" in a paid spin; "London" in a bonus spin of its
// sticking wilds with ten held wilds standing in front of the passing cells.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/app/app.h"
#include "engine/io/zip.h"
#include "game/core/audio/sounds.h"
#include "game/core/context/context.h"
#include "game/core/mask/generate_mask_file.h"
#include "game/core/records/save_files.h"
#include "game/slot/modes/feature_modes.h"
#include "game/slot/reels/reels.h"
#include "game/slot/slot_scene.h"
#include "tests/game/support/headless_game.h"

namespace {

namespace fs = std::filesystem;

nlohmann::json cityEntry(const fs::path& appInfo, const std::string& city) {
    std::ifstream in(appInfo);
    const auto info = nlohmann::json::parse(in);
    for (const auto& world : info["worlds"])
        for (const auto& level : world["levels"])
            if (level.value("city", "") == city) return level;
    return {};
}

// Ten wilds of the window held, in a sticking-wilds bonus that never runs out of spins.
void holdTenWilds(game::slot::SlotScene& scene) {
    scene.pushWonMode(game::slot_rules::Mode::Bonus);
    scene.features().setBonusSpins(1000000);
    int held = 0;
    auto& reels = scene.reels();
    for (auto& col : reels.columns()) {
        std::vector<int> indexes;
        for (const auto* c : reels.windowCells(col)) indexes.push_back(c->n);
        for (int n : indexes) {
            if (held == 10) break;
            reels.swap(col, n, "", false, "wild");
            ++held;
        }
    }
    scene.features().holdWindowWilds();
}

void spinningFrame(benchmark::State& state, const std::string& city, bool heldWilds) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string pattern = (fs::temp_directory_path() / "slot-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const fs::path folder = pattern;
    const fs::path out = QUELLARO_CONTENT_OUT;
    const auto entry = cityEntry(out / "server/app_info.json", city);
    const auto unpacked = qe::extract(out / "server/slots" / (city + ".zip"), folder / entry.value("slot_path", ""));
    if (!unpacked.ok) {
        state.SkipWithError(unpacked.error.c_str());
        return;
    }
    {
        qe::App app(game::test::headlessOptions((folder / "documents").string(), folder.string(),
                                                (out / "assets").string()));
        game::test::HeadlessGame game;
        game::Context& ctx = game.start(app, 1);
        ctx.sounds.load();
        ctx.globals.slot_array = entry;
        game::slot::registerSlotScene(app, ctx);
        qe::SceneOptions o;
        o.effect = "none";
        app.scenes().gotoScene("slot", o);
        app.advance(qe::App::kStepMs);
        auto* scene = dynamic_cast<game::slot::SlotScene*>(app.scenes().scene("slot"));
        if (!scene || scene->refused()) {
            state.SkipWithError("the scene did not open");
            return;
        }
        app.advance(3000);  // the mask is ready, the sparkles are over
        if (heldWilds) holdTenWilds(*scene);
        auto spin = [&] {
            scene->startSpin();
            app.advance(qe::App::kStepMs);
        };
        spin();
        for (auto _ : state) {
            // Keep every column moving: a new spin once the first column is told to stop.
            if (!scene->reels().column(1).isSpin) {
                state.PauseTiming();
                while (scene->spin().spinInProgress) app.advance(qe::App::kStepMs);
                spin();
                state.ResumeTiming();
            }
            app.advance(qe::App::kStepMs);
            app.drawFrame();
        }
        game.stop();
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
}
void SpinningFrame(benchmark::State& state) { spinningFrame(state, "Paris", false); }
BENCHMARK(SpinningFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BonusSpinFrameWithTenHeldWilds(benchmark::State& state) { spinningFrame(state, "London", true); }
BENCHMARK(BonusSpinFrameWithTenHeldWilds)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
