// One frame of the lobby on the built world "Europe" while the map scrolls back and forth: the
// App's step (the scroll's glide, parallax, fireflies, the turning card frames, the hopping
// arrow, timers and tweens) plus drawing the whole stage with the software renderer at scale 1.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <benchmark/benchmark.h>

#include "engine/app/app.h"
#include "engine/io/zip.h"
#include "engine/net/fake_http.h"
#include "game/core/appinfo/app_info.h"
#include "game/core/audio/sounds.h"
#include "game/core/context/context.h"
#include "game/lobby/lobby_scene.h"
#include "game/lobby/lobby_services.h"
#include "tests/game/support/headless_game.h"

namespace {

namespace fs = std::filesystem;

void ScrollingFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string pattern = (fs::temp_directory_path() / "lobby-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const fs::path folder = pattern;
    const fs::path out = QUELLARO_CONTENT_OUT;
    std::ifstream in(out / "server/app_info.json");
    auto parsed = game::appinfo::parseAppInfo(nlohmann::json::parse(in));
    if (!parsed.info) {
        state.SkipWithError(parsed.error.c_str());
        return;
    }
    const auto unpacked = qe::extract(out / "server/worlds/Europe.zip", folder / "worlds/Europe");
    if (!unpacked.ok) {
        state.SkipWithError(unpacked.error.c_str());
        return;
    }
    {
        qe::App app(
            game::test::headlessOptions((folder / "documents").string(), folder.string(), (out / "assets").string()));
        // No server here: the chest's request stays open and the bar on "Checking".
        app.setHttp(std::make_unique<qe::FakeHttp>(app.mainQueue()));
        game::test::HeadlessGame game;
        game::Context& ctx = game.start(app, 1);
        ctx.sounds.load();
        game::Globals& g = ctx.globals;
        g.appInfo = parsed.info;
        g.world = 1;
        g.level = 30;
        g.initialLaunch = false;
        game::lobby::registerLobbyScene(app, ctx);
        qe::SceneOptions o;
        o.effect = "none";
        app.scenes().gotoScene("start", o);
        app.advance(qe::App::kStepMs);
        auto* scene = dynamic_cast<game::lobby::LobbyScene*>(app.scenes().scene("start"));
        if (!scene || !scene->map()) {
            state.SkipWithError("the lobby did not open");
            return;
        }
        app.advance(8000);  // the sky is full of fireflies
        game::lobby::ScrollView& scroll = scene->map()->scroll();
        float push = -6;
        for (auto _ : state) {
            // Keep the map gliding from end to end.
            if (scroll.offset() <= scroll.minOffset() + 40) push = 6;
            if (scroll.offset() >= -40) push = -6;
            scroll.pushTowards(push);
            app.advance(qe::App::kStepMs);
            app.drawFrame();
        }
        state.counters["fireflies"] = static_cast<double>(scene->map()->fireflyCount());
        state.counters["cards"] = static_cast<double>(scene->map()->cards().size());
        game.stop();
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
}
BENCHMARK(ScrollingFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
