#pragma once
// The engine's application: the clock, the main-thread queue, the stage (scene layer below,
// overlay layer for dialogs on top), scenes, input, dialogs, the renderer and the services.
//
// Time moves in fixed 1/60 s steps. Each step: drain the MainQueue, deliver input (scripted
// taps and keys first), frame listeners, timers, tweens, sprite animation, scene transitions,
// dialogs, audio. advance(ms) runs the whole steps that fit and keeps the remainder; run()
// feeds it from the wall clock (or, with --fast, as fast as possible) and draws.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/app_options.h"
#include "engine/app/backends.h"
#include "engine/app/platform.h"
#include "engine/audio/audio.h"
#include "engine/core/main_queue.h"
#include "engine/dialog/dialogs.h"
#include "engine/display/dispatch_guard.h"
#include "engine/display/group.h"
#include "engine/input/input.h"
#include "engine/io/files.h"
#include "engine/io/zip.h"
#include "engine/net/http.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/clock.h"
#include "engine/time/timer_system.h"
#include "engine/time/tween_system.h"

namespace qe {

struct FrameEvent {
    double timeMs = 0;  // virtual time of this step
    long frame = 0;     // step number from 1
};

class App {
public:
    static constexpr double kStepMs = 1000.0 / 60.0;

    // Sets up the platform, the renderer and every service from `backends`. Check ok().
    App(AppOptions options, const Backends& backends);
    // The set the options ask for: headless with --headless, else the desktop.
    explicit App(AppOptions options) : App(options, backendsFor(options)) {}
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    [[nodiscard]] bool ok() const { return renderer_ != nullptr; }
    [[nodiscard]] const AppOptions& options() const { return options_; }

    Clock& clock() { return clock_; }
    MainQueue& mainQueue() { return queue_; }
    Group& stage() { return *stage_; }
    Group& sceneLayer() { return *sceneLayer_; }
    Group& overlay() { return *overlay_; }
    SceneManager& scenes() { return *scenes_; }
    Input& input() { return *input_; }
    Dialogs& dialogs() { return *dialogs_; }
    Renderer& renderer() { return *renderer_; }
    TimerSystem& timers() { return *timers_; }
    TweenSystem& tweens() { return *tweens_; }
    Audio& audio() { return *audio_; }
    Http& http() { return *http_; }
    Files& files() { return files_; }
    Unzipper& unzipper() { return *unzipper_; }
    // What the stage's dispatches removed, destroyed when the dispatch is over.
    DeferredDeletions& deletions() { return deletions_; }

    // Swaps the HTTP service (tests hand in a stand-in). Its in-flight count is watched.
    void setHttp(std::unique_ptr<Http> http);
    // Something else whose work in flight should hold virtual time still in --fast runs.
    void addInFlightSource(std::function<int()> count);
    [[nodiscard]] int inFlight() const;

    // Horizontal bleed in points on each side of the 480-point content width.
    [[nodiscard]] float px() const { return px_; }
    [[nodiscard]] int contentScale() const { return options_.scale; }
    // Where the window is and how big (its size out of full screen); nothing headless.
    [[nodiscard]] std::optional<WindowPlacement> windowPlacement() const;

    int addFrameListener(std::function<void(const FrameEvent&)> listener);
    void removeFrameListener(int id);

    // Runs the whole 1/60 s steps within `ms` (plus what was left over before).
    void advance(double ms);
    [[nodiscard]] long steps() const { return steps_; }

    // Draws the stage into the renderer (the window also presents it).
    void drawFrame();
    bool saveFrame(const std::string& path);

    // The main loop. Returns the exit code (0 after --run-ms or a closed window).
    int run();
    void quit() { quit_ = true; }

private:
    void step();
    void runScripted(double nowMs);
    bool pollEvents();
    // Virtual time at the end of the step that reaches --run-ms.
    [[nodiscard]] double runEndMs() const;

    AppOptions options_;
    float px_ = 0;
    Clock clock_;
    MainQueue queue_;
    std::unique_ptr<Platform> platform_;  // outlives the renderer drawing in its window
    std::unique_ptr<Renderer> renderer_;
    DeferredDeletions deletions_;  // outlives the stage
    std::unique_ptr<Group> stage_;
    Group* sceneLayer_ = nullptr;
    Group* overlay_ = nullptr;
    std::unique_ptr<Input> input_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<Dialogs> dialogs_;
    std::unique_ptr<TimerSystem> timers_;
    std::unique_ptr<TweenSystem> tweens_;
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<Http> http_;
    Files files_;
    std::unique_ptr<Unzipper> unzipper_;
    std::vector<std::function<int()>> inFlightSources_;

    struct FrameListener {
        int id;
        std::function<void(const FrameEvent&)> fn;
    };
    std::vector<FrameListener> frameListeners_;
    int nextFrameListener_ = 1;

    long steps_ = 0;
    long framesDrawn_ = 0;  // by run() in a window
    double requestedMs_ = 0;  // all time handed to advance()
    size_t nextTap_ = 0, nextKey_ = 0, nextShot_ = 0;
    bool quit_ = false;
};

}  // namespace qe
