/*
 * Prepares what the next scene needs, then hands over to it. show either measures the machine's
 * reel window and has its mask made, or queues the missing packages of the current world; handOver
 * then waits 200 ms before it changes scene. The mask, timer, done and failed callbacks hold a
 * weak reference to alive_ and check it first, as they may run after the flow is gone.
 */
#include "game/core/loading/loading_flow.h"

#include "codec/number.h"
#include "engine/core/log.h"
#include "engine/time/timer_system.h"
#include "game/core/globals/globals.h"
#include "game/core/settings/settings.h"

namespace game::loading {

namespace {
const char* kOopsText =
    "Seems like there was an internet connection error, if this error is consistent double check your "
    "connection or try again in a few minutes.";
}

// A machine needs at least one column, one row and a picsSize above 0; missing spacing counts as
// 0. Width has a gap after each column, height just between rows: 5 x 3 pictures of 100 with both
// spaces 10 give 550 by 320.
std::optional<std::pair<double, double>> reelWindow(const nlohmann::json& slotArray) {
    if (!slotArray.is_object() || !slotArray.contains("machineOptions")) return std::nullopt;
    const auto& mo = slotArray["machineOptions"];
    if (!mo.is_object()) return std::nullopt;
    auto field = [&](const char* k) { return mo.contains(k) ? codec::toNumber(mo[k]) : std::nullopt; };
    auto cols = field("columnsAmount"), rows = field("rowsAmount"), size = field("picsSize");
    auto sx = field("spaceX"), sy = field("spaceY");
    if (!cols || !rows || !size || *cols < 1 || *rows < 1 || *size <= 0) return std::nullopt;
    const double spaceX = sx.value_or(0), spaceY = sy.value_or(0);
    return std::make_pair(*cols * (*size + spaceX), *rows * *size + (*rows - 1) * spaceY);
}

LoadingFlow::LoadingFlow(qe::Http& http, qe::Unzipper& unzipper, qe::TimerSystem& timers,
                         std::filesystem::path temporary, const Globals& globals, const settings::Settings& settings,
                         LoadingHooks hooks)
    : timers_(timers),
      temporary_(std::move(temporary)),
      globals_(globals),
      settings_(settings),
      hooks_(std::move(hooks)),
      queue_(std::make_unique<PackageQueue>(http, unzipper, temporary_,
                                          DownloadLimits{settings.packageMaxBytes, settings.downloadStallSec})) {}

// A pending handOver timer isn't cancelled here; it still fires, but finds the flow gone and does
// nothing.
LoadingFlow::~LoadingFlow() { *alive_ = false; }

void LoadingFlow::handOver(const std::string& scene) {
    std::weak_ptr<bool> alive = alive_;
    // The scene name is captured by copy, since the caller's string may be gone when the timer
    // fires.
    timers_.performWithDelay(200, [this, alive, scene](const qe::TimerEvent&) {
        if (alive.expired() || !*alive.lock()) return;
        if (hooks_.stopSpinner) hooks_.stopSpinner();
        if (hooks_.gotoScene) hooks_.gotoScene(scene, nlohmann::json::object());
    });
}

void LoadingFlow::show(const std::string& whatToLoad) {
    const Globals& g = globals_;
    if (whatToLoad == "slot") {
        auto window = reelWindow(g.slot_array);
        if (!window) {
            // Without a reel window the machine can't be drawn: say so and go back to the lobby
            // rather than leave the player on the loading screen for good.
            const bool named = g.slot_array.is_object() && g.slot_array.contains("city") && g.slot_array["city"].is_string();
            const std::string city = named ? g.slot_array["city"].get<std::string>() : "?";
            qe::log::warn("loading: machine \"" + city + "\" has no usable machineOptions; back to the lobby");
            if (hooks_.alert)
                hooks_.alert("Machine unavailable", "The machine " + city + " can't be opened right now.", {"Ok"},
                             [](int) {});
            handOver("start");
            return;
        }
        if (!hooks_.makeMask) {
            handOver("slot");
            return;
        }
        std::weak_ptr<bool> alive = alive_;
        // The scene is entered whether or not the mask was made.
        hooks_.makeMask(window->first, window->second, [this, alive](bool) {
            if (!alive.expired()) handOver("slot");
        });
        return;
    }
    // The world number counts from 1, hence the world - 1 below.
    if (!g.appInfo || g.world < 1 || g.world > static_cast<int>(g.appInfo->worlds.size())) {
        qe::log::error("loading: no current world to load");
        return;
    }
    auto entries = packagesForStart(g.appInfo->worlds[static_cast<std::size_t>(g.world - 1)], temporary_,
                                    settings_.serverBaseUrl);
    // With the packages already there, the queue isn't started and no progress is reported.
    if (entries.empty()) {
        handOver("start");
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    PackageQueue::Handlers h;
    h.progress = [this](double f) {
        if (hooks_.progress) hooks_.progress(f);
    };
    h.done = [this, alive] {
        if (!alive.expired()) handOver("start");
    };
    h.failed = [this, alive](const std::string&) {
        if (alive.expired() || !hooks_.alert) return;
        // There is one button, so its index is ignored. The retry goes on with the package that
        // failed; those installed before it aren't fetched again.
        hooks_.alert("Oops!", kOopsText, {"Retry"}, [this, alive](int) {
            if (!alive.expired()) queue_->retry();
        });
    };
    queue_->start(std::move(entries), std::move(h));
}

}  // namespace game::loading
