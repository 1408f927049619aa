#include "engine/app/app.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "engine/core/log.h"
#include "engine/display/dispatch_guard.h"
#include "engine/display/resources.h"

namespace qe {
namespace {

constexpr double kLongestWallStepMs = 250;    // a stalled frame doesn't fast-forward the game
constexpr double kStandStillLimitMs = 60000;  // --fast gives up waiting on I/O after this

volatile std::sig_atomic_t g_reportFrames = 0;

}  // namespace

App::App(AppOptions options, const Backends& backends) : options_(std::move(options)) {
    options_.headless = !backends.window;  // what the rest of the run goes by
    if (options_.fast && !options_.headless) log::warn("app: --fast only applies with --headless; ignored");
    // Pictures and texts are prepared for the backend's pixels per point.
    if (!options_.scaleGiven && backends.defaultScale > 0) options_.scale = backends.defaultScale;
    resources().contentScale = options_.scale;
    if (!options_.assetsDir.empty()) resources().assetsDir = options_.assetsDir;

    px_ = backends.bleedPoints;
    platform_ = backends.platform(options_, px_);
    if (platform_) renderer_ = backends.renderer(*platform_, options_, px_);

    stage_ = std::make_unique<Group>();
    stage_->useDeletions(&deletions_);
    sceneLayer_ = stage_->emplace<Group>();
    overlay_ = stage_->emplace<Group>();
    input_ = std::make_unique<Input>(*stage_);
    scenes_ = std::make_unique<SceneManager>(*sceneLayer_, clock_);
    dialogs_ = std::make_unique<Dialogs>(*overlay_, *input_);
    timers_ = std::make_unique<TimerSystem>(clock_);
    tweens_ = std::make_unique<TweenSystem>(clock_);
    audio_ = backends.audio(clock_);
    http_ = backends.http(queue_);
    if (!options_.documentsDir.empty()) files_.setDocuments(options_.documentsDir);
    if (!options_.tempDir.empty()) files_.setTemporary(options_.tempDir);
    files_.makeFolders();
    unzipper_ = std::make_unique<Unzipper>(queue_);

    std::sort(options_.taps.begin(), options_.taps.end(), [](auto& a, auto& b) { return a.ms < b.ms; });
    std::stable_sort(options_.keys.begin(), options_.keys.end(), [](auto& a, auto& b) { return a.ms < b.ms; });
    std::sort(options_.screenshots.begin(), options_.screenshots.end(), [](auto& a, auto& b) { return a.ms < b.ms; });
}

App::~App() {
    // Scenes first (their destroy handlers may still use any service), then the workers (they
    // post into the queue), then the tree and its users, then the renderer.
    scenes_.reset();
    dialogs_.reset();
    unzipper_.reset();
    http_.reset();
    audio_.reset();
    tweens_.reset();
    timers_.reset();
    input_.reset();
    stage_.reset();
    renderer_.reset();
    platform_.reset();
}

void App::setHttp(std::unique_ptr<Http> http) {
    if (http) http_ = std::move(http);
}

void App::addInFlightSource(std::function<int()> count) { inFlightSources_.push_back(std::move(count)); }

int App::inFlight() const {
    int n = http_ ? http_->inFlight() : 0;
    if (unzipper_) n += unzipper_->inFlight();
    for (auto& f : inFlightSources_) n += f ? f() : 0;
    return n;
}

int App::addFrameListener(std::function<void(const FrameEvent&)> listener) {
    frameListeners_.push_back({nextFrameListener_, std::move(listener)});
    return nextFrameListener_++;
}

void App::removeFrameListener(int id) {
    for (auto& l : frameListeners_)
        if (l.id == id) l.fn = nullptr;  // swept after the step: removal during dispatch is safe
}

void App::advance(double ms) {
    if (!(ms > 0)) return;
    requestedMs_ += ms;
    const long target = static_cast<long>(std::floor(requestedMs_ / kStepMs + 1e-9));
    while (steps_ < target && !quit_) step();
}

void App::runScripted(double nowMs) {
    while (nextTap_ < options_.taps.size() && options_.taps[nextTap_].ms <= nowMs + 1e-9) {
        const auto& t = options_.taps[nextTap_++];
        input_->queueTap(t.x, t.y);
    }
    while (nextKey_ < options_.keys.size() && options_.keys[nextKey_].ms <= nowMs + 1e-9) {
        const auto& k = options_.keys[nextKey_++];
        if (k.act != TimedKey::Act::Release) input_->queueKey(k.name, KeyPhase::Down);
        if (k.act != TimedKey::Act::Press) input_->queueKey(k.name, KeyPhase::Up);
    }
}

void App::step() {
    ++steps_;
    const double now = static_cast<double>(steps_) * 1000.0 / 60.0;
    clock_.advance(now - clock_.nowMs());
    DispatchGuard guard(deletions_);  // whatever is removed during the step goes at its end

    queue_.drain();
    runScripted(now);
    input_->deliver(now);

    const FrameEvent frame{now, steps_};
    for (size_t i = 0; i < frameListeners_.size(); ++i) {
        auto fn = frameListeners_[i].fn;  // a copy: the listener may remove itself
        if (fn) fn(frame);
    }
    std::erase_if(frameListeners_, [](const FrameListener& l) { return !l.fn; });

    timers_->update(now);
    tweens_->update(now);
    stage_->animate(now);
    scenes_->update(now);
    dialogs_->update(now);
    audio_->update(now);
    if (stage_->child(stage_->numChildren() - 1) != overlay_) stage_->toFront(overlay_);

    while (nextShot_ < options_.screenshots.size() && options_.screenshots[nextShot_].ms <= now + 1e-9) {
        const auto& s = options_.screenshots[nextShot_++];
        if (saveFrame(s.file)) log::info("app: frame at " + std::to_string(static_cast<long>(now)) + " ms saved as \"" + s.file + "\"");
    }
}

void App::drawFrame() {
    if (!renderer_) return;
    renderer_->beginFrame({0, 0, 0, 255});
    stage_->draw(*renderer_, renderer_->view());
    renderer_->endFrame();
}

bool App::saveFrame(const std::string& path) {
    if (!renderer_) return false;
    renderer_->beginFrame({0, 0, 0, 255});
    stage_->draw(*renderer_, renderer_->view());
    SurfacePtr frame = renderer_->readFrame();  // before presenting: a window's buffer is undefined after
    renderer_->endFrame();
    return frame && savePng(frame.get(), path);
}

std::optional<WindowPlacement> App::windowPlacement() const {
    return platform_ ? platform_->placement() : std::nullopt;
}

bool App::pollEvents() { return platform_->pollEvents(*input_, *renderer_); }

double App::runEndMs() const {
    return std::ceil(options_.runMs / kStepMs - 1e-9) * kStepMs;
}

int App::run() {
    if (!ok()) return 1;
    using WallClock = std::chrono::steady_clock;
    // SIGUSR1 asks how many frames the window has drawn (benchmarks read the rate from it).
    g_reportFrames = 0;
    auto previousUsr1 = std::signal(SIGUSR1, [](int) { g_reportFrames = 1; });
    // On the wall clock the first step is taken at once rather than a step's time after the
    // start, so the first frame already shows what that step set up (the splash) and a run is
    // one step ahead of the wall clock from then on.
    auto last = WallClock::now() - std::chrono::duration_cast<WallClock::duration>(
                                       std::chrono::duration<double, std::milli>(kStepMs));
    auto frameDue = WallClock::now();
    const auto frameTime = std::chrono::duration_cast<WallClock::duration>(std::chrono::duration<double, std::milli>(kStepMs));
    const bool fast = options_.headless && options_.fast;
    double stillMs = 0;
    bool warnedStill = false;
    while (!quit_) {
        if (!pollEvents()) break;
        if (options_.runMs >= 0 && clock_.nowMs() >= options_.runMs - 1e-9) break;
        if (fast) {
            // Requests, downloads and unzips take no virtual time: wait for their results.
            if (inFlight() > 0 && queue_.empty() && stillMs < kStandStillLimitMs) {
                auto t0 = WallClock::now();
                queue_.waitForTask(std::min(100.0, kStandStillLimitMs - stillMs));
                stillMs += std::chrono::duration<double, std::milli>(WallClock::now() - t0).count();
                if (stillMs >= kStandStillLimitMs && !warnedStill) {
                    log::warn("app: work in flight gave no answer for 60 s of wall time; time moves on");
                    warnedStill = true;
                }
                continue;
            }
            if (inFlight() > 0 && stillMs < kStandStillLimitMs) {
                // Progress reports and other results of work still in flight: deliver them
                // without letting virtual time move on.
                queue_.drain();
                continue;
            }
            if (inFlight() == 0) stillMs = 0;
            advance(kStepMs);
            continue;
        }
        auto now = WallClock::now();
        double delta = std::chrono::duration<double, std::milli>(now - last).count();
        last = now;
        delta = std::min(delta, kLongestWallStepMs);
        // The clock moves in whole steps: hand out time up to the end of the step that reaches
        // --run-ms, or a value between two steps would leave the clock short of it for ever.
        if (options_.runMs >= 0) delta = std::min(delta, runEndMs() - requestedMs_);
        advance(delta);
        if (!options_.headless) {
            drawFrame();
            ++framesDrawn_;
            // A renderer whose presenting doesn't wait for the display's refresh (the engine's
            // blitter) is kept to 60 frames a second here.
            if (!renderer_->waitsForDisplay()) {
                frameDue += frameTime;
                if (frameDue + frameTime < WallClock::now()) frameDue = WallClock::now();  // fell behind
                std::this_thread::sleep_until(frameDue);
            }
        } else if (options_.runMs < 0 || clock_.nowMs() < options_.runMs - 1e-9) {
            // Nothing is drawn: sleep until the next step is due rather than a fixed slice that
            // overshoots it, and not at all once the run's last step is done.
            const double dueMs = static_cast<double>(steps_ + 1) * kStepMs - requestedMs_;
            SDL_Delay(static_cast<Uint32>(std::clamp(std::ceil(dueMs), 1.0, std::ceil(kStepMs))));
        }
        if (g_reportFrames) {
            g_reportFrames = 0;
            log::info("app: frames drawn: " + std::to_string(framesDrawn_));
        }
    }
    std::signal(SIGUSR1, previousUsr1);
    return 0;
}

}  // namespace qe
