// One frame of 1000 tweened, rotating, fading pictures in the headless software renderer.
#include <benchmark/benchmark.h>
#include <SDL.h>
#include <unistd.h>

#include <filesystem>

#include "engine/display/factory.h"
#include "engine/display/resources.h"
#include "engine/render/software_renderer.h"
#include "engine/time/tween_system.h"

namespace {

// Builds a stage of 1000 images whose tweens start themselves again on landing, so the load never
// runs dry however long the benchmark lasts. Each frame, update() moves the clock and then hands
// the same time to the tweens and the stage, and draw() renders the result. The clock is declared
// before the tween system because that is constructed from it.
struct Scene {
    qe::Clock clock;
    qe::TweenSystem tweens{clock};
    qe::Group stage;
    std::unique_ptr<qe::SoftwareRenderer> renderer;
    long step = 0;

    Scene() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_Init(SDL_INIT_VIDEO);
        qe::resources().contentScale = 1;
        auto dir = std::filesystem::temp_directory_path() / ("qe_bench_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        std::string path = (dir / "dollar.png").string();
        qe::SurfacePtr s = qe::makeSurface(32, 32);
        SDL_Rect inner{4, 4, 24, 24};
        SDL_FillRect(s.get(), &inner, SDL_MapRGBA(s->format, 250, 210, 40, 255));
        qe::savePng(s.get(), path);
        renderer = qe::SoftwareRenderer::create(1);
        for (int i = 0; i < 1000; ++i) {
            qe::Image* img = qe::newImage(stage, path, 32, 32);
            // Spreads the columns over the 480-point width: image 12 stands at 444, and image 13
            // wraps from 481 to 1.
            img->x = static_cast<float>((i * 37) % 480);
            img->y = static_cast<float>(-20 - (i * 13) % 200);
            fall(img, i);
        }
        std::filesystem::remove_all(dir);
    }
    // A falling, turning, fading rain that starts again at the top when it lands.
    void fall(qe::DisplayObject* o, int i) {
        o->y = -20;
        o->alpha = 1;
        qe::TweenParams p;
        p.y = 340.f;
        // Relative to the present angle, so each fall is one full turn and a restart causes no
        // jump.
        p.rotation = o->rotation + 360.f;
        p.alpha = 0.2f;
        // Seven durations from 1500 to 3000 ms keep the images from all landing in the same frame.
        p.durationMs = 1500 + (i % 7) * 250;
        // Captures this, so the Scene must stay at its address while tweens run; the static in
        // scene() sees to that.
        p.onComplete = [this, i](qe::DisplayObject* d) { fall(d, i); };
        tweens.to(o->handle(), std::move(p));
    }
    void update() {
        ++step;
        // Aims at the total time of the step instead of adding a rounded 16.67 ms, so errors do
        // not pile up: step 3 goes to 50 ms.
        clock.advance(step * 1000.0 / 60 - clock.nowMs());
        tweens.update(clock.nowMs());
        stage.animate(clock.nowMs());
    }
    void draw() {
        renderer->beginFrame({0, 0, 0, 255});
        stage.draw(*renderer, renderer->view());
    }
};

// Both benchmarks and their repetitions share this one scene, so each carries on from the time and
// positions the previous run left.
Scene& scene() {
    static Scene s;
    return s;
}

void BM_RainUpdateAndDraw(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        s.update();
        s.draw();
    }
}
BENCHMARK(BM_RainUpdateAndDraw)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_RainUpdateOnly(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) s.update();
}
BENCHMARK(BM_RainUpdateOnly)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
