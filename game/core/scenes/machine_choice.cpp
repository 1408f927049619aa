/*
 * Finds a machine by city and takes the player into it. MachineLaunch::start refuses a faulty
 * definition, or else records and saves the choice; it then leaves at once if the package is there
 * and downloads it behind a touch blocker and a panel if not. The queue's handlers lead on to
 * leave or failed, and a retry goes back through download. The optional callbacks let the owner
 * take over at the ready, failed, leaving and give-up points.
 */
#include "game/core/scenes/machine_choice.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/display/factory.h"
#include "engine/time/easing.h"
#include "game/core/context/context.h"
#include "game/core/records/save_files.h"
#include "game/core/scenes/scene_change.h"
#include "game/core/settings/settings.h"
#include "game/core/ui/alerts.h"
#include "game/core/ui/display_ops.h"
#include "game/core/ui/stroke_text.h"

namespace game::scenes {

namespace fs = std::filesystem;

namespace {
const char* kOopsText =
    "Seems like there was an internet connection error, if this error is consistent double check your "
    "connection or try again in a few minutes.";
}

// World and slot numbers count from 1 while the vectors count from 0: the third level of the
// second world gives slot 3, world 2. "Las Vegas" lies outside the worlds, so it has its own
// entry, keeps the current world and uses its name as the slot.
std::optional<MachineChoice> findMachine(const Globals& g, const std::string& city) {
    if (!g.appInfo) return std::nullopt;
    const auto& worlds = g.appInfo->worlds;
    if (city == "Las Vegas") return MachineChoice{std::string("Las Vegas"), g.world, g.appInfo->lasVegas};
    auto search = [&](int w) -> std::optional<MachineChoice> {
        const auto& levels = worlds[static_cast<std::size_t>(w - 1)].levels;
        for (std::size_t i = 0; i < levels.size(); ++i)
            if (levels[i].city == city) return MachineChoice{static_cast<int>(i + 1), w, levels[i]};
        return std::nullopt;
    };
    const int count = static_cast<int>(worlds.size());
    // The current world is searched first, so a city listed in several worlds resolves to the one
    // the player is in. The bounds check skips this step for a world number outside the list, and
    // the loop below covers the remaining worlds in order.
    if (g.world >= 1 && g.world <= count)
        if (auto found = search(g.world)) return found;
    for (int w = 1; w <= count; ++w)
        if (w != g.world)
            if (auto found = search(w)) return found;
    return std::nullopt;
}

// The alert shows at most three faults to stay short, so five faults give three lines and "(2
// more)". The log gets them all.
void showRefusal(creator::Alerts& alerts, const std::string& machine, const std::vector<std::string>& faults) {
    std::string message = "This machine can't be opened:";
    for (std::size_t k = 0; k < faults.size() && k < 3; ++k) message += "\n" + faults[k];
    if (faults.size() > 3) message += "\n(" + std::to_string(faults.size() - 3) + " more)";
    for (const auto& f : faults) qe::log::warn("machine: refused " + machine + ": " + f);
    alerts.showAlert(machine, message, {"OK"});
}

// --- DownloadPanel ----------------------------------------------------------------------------

DownloadPanel::DownloadPanel(transitions::Transitions& transitions, qe::Group& parent) : transitions_(transitions) {
    qe::Group* group = qe::newGroup(parent);
    group_ = group->groupHandle();
    qe::Image* bg = qe::newImage(*group, "bg-downloadingslot.png", 426, 96);
    bg->x = 240;
    bg->y = 160;
    // A solid track, so nothing behind the panel shows through the part not yet filled.
    qe::Rect* track = qe::newRect(*group, 56, 165, 368, 22, qe::Color{24, 10, 38, 255});
    // With both anchors at 0 the position means the top left corner, so x and y are set after the
    // anchors. The track spans 56 to 424, centred on 240 like the background.
    track->anchorX = track->anchorY = 0;
    track->x = 56;
    track->y = 165;
    bar_ = qe::newRect(*group, 56, 165, 368, 22, qe::Color{17, 183, 0, 255});
    bar_->anchorX = bar_->anchorY = 0;  // grows from its left edge
    bar_->x = 56;
    bar_->y = 165;
    bar_->xScale = 0.001f;
    text_ = qe::newText(*group, "0% completed", 240, 145, creator::fontPath("CenturyGothic-Bold"), 12,
                        qe::Color{0, 0, 0, 255});
    text_->anchorY = 0;  // top-centre at (240, 145)
}

// The tween works on the bar inside the group, so it is cancelled before the group is deleted.
DownloadPanel::~DownloadPanel() {
    if (tween_) transitions_.cancel(tween_);
    creator::deleteObject(group_);
}

void DownloadPanel::progress(double fraction) {
    if (!bar_) return;
    const double f = std::clamp(fraction, 0.0, 1.0);
    if (tween_) transitions_.cancel(tween_);
    qe::TweenParams p;
    p.xScale = static_cast<float>(std::max(f, 0.001));
    p.durationMs = 200;
    p.easing = qe::easing::inOutQuad;
    tween_ = transitions_.to(bar_, std::move(p));
    // Rounds up, so 0.421 shows 43% and the first bytes already show 1%. The small subtraction
    // keeps exact steps from jumping: 0.07 * 100 comes out just above 7 and would otherwise show
    // 8%.
    text_->setText(std::to_string(static_cast<int>(std::ceil(f * 100 - 1e-9))) + "% completed");
}

// --- MachineLaunch ----------------------------------------------------------------------------

MachineLaunch::MachineLaunch(Context& context, MachineChoice choice, qe::Group* panelParent)
    : context_(context), choice_(std::move(choice)), parent_(panelParent) {}

// The queue goes before the panel because its progress handler draws on the panel.
MachineLaunch::~MachineLaunch() {
    *alive_ = false;
    queue_.reset();
    panel_.reset();
    creator::deleteObject(blocker_);
}

// The order matters: check, record the choice, save, then look for the package. The loading scene
// picks its splash from the slot set here, so the globals have to be right before leave. Without a
// definitionCheck the machine counts as free of faults.
void MachineLaunch::start() {
    // A broken definition is refused before anything changes, so the player stays put.
    const auto faults = context_.definitionCheck ? context_.definitionCheck(choice_.level.definition)
                                                 : std::vector<std::string>{};
    if (!faults.empty()) {
        refused_ = true;
        showRefusal(context_.alerts, choice_.level.city.empty() ? std::string("(unnamed machine)") : choice_.level.city, faults);
        return;
    }
    Globals& g = context_.globals;
    // With keepWorld set, the player's world stays as it is even if the machine belongs to another
    // one.
    if (choice_.world != g.world && !keepWorld) {
        // The city lies in another world: the player is moved there, as a world switch would.
        g.world = choice_.world;
        g.appdata.world = choice_.world;
        g.appdata.prevPos_world = choice_.world;
        g.appdata.prevPos_slot = 0;
    }
    g.slot_array = choice_.level.definition;
    g.machine.reset();  // read again from the new entry when its scene opens
    if (std::holds_alternative<std::string>(choice_.slot)) {
        g.slot = std::get<std::string>(choice_.slot);
        g.appdata.playing_slot = std::get<std::string>(choice_.slot);
    } else {
        g.slot = std::get<int>(choice_.slot);
        // The record holds a numeric slot as a double, so the int is converted; a plain assignment
        // of the int would not say which alternative is meant.
        g.appdata.playing_slot = static_cast<double>(std::get<int>(choice_.slot));
    }
    // Saved before the download, so the chosen machine and world stay on record even if the
    // download fails or the player gives up.
    context_.saves.updateAppData(g.appdata);

    const Services& services = context_.services;
    const fs::path temp = services.temporary;
    std::error_code ec;
    if (std::holds_alternative<std::string>(choice_.slot)) {
        fs::create_directories(temp / "worlds", ec);
        fs::create_directories(temp / "worlds" / choice_.level.city, ec);
    }
    // Presence alone decides here: a zip already in the temporary folder skips the download and no
    // panel is shown.
    if (fs::exists(temp / choice_.level.zipPath(), ec)) {
        leave();
        return;
    }

    download();
}

void MachineLaunch::download() {
    const Services& services = context_.services;
    qe::Group& parent = parent_ ? *parent_ : services.stage;
    qe::Rect* blocker = creator::makePreventTouch(context_.screen);
    // The blocker is moved under the same parent as the panel, so both sit in one group whether
    // that is the caller's or the stage.
    if (blocker->parent() != &parent) parent.adopt(blocker);
    blocker_ = blocker->handle();
    panel_ = std::make_unique<DownloadPanel>(context_.transitions, parent);
    // The queue outlives a failure, so a retry runs it again with the handlers it already has;
    // just the panel and blocker are made anew.
    if (queue_) {
        queue_->retry();
        return;
    }
    queue_ = std::make_unique<loading::PackageQueue>(
        services.http, services.unzipper, services.temporary,
        loading::DownloadLimits{context_.settings.packageMaxBytes, context_.settings.downloadStallSec});
    // The handlers hold a weak reference, which doesn't keep the launch alive and lets them stop
    // once its alive_ is gone.
    std::weak_ptr<bool> alive = alive_;
    loading::PackageQueue::Handlers h;
    h.progress = [this, alive](double f) {
        if (!alive.expired() && panel_) panel_->progress(f);
    };
    h.done = [this, alive] {
        if (!alive.expired()) leave();
    };
    h.failed = [this, alive](const std::string&) {
        if (!alive.expired()) failed();
    };
    queue_->start({loading::machinePackage(choice_.level, context_.settings.serverBaseUrl)}, std::move(h));
}

void MachineLaunch::failed() {
    // Nothing is left frozen on screen: the panel and the blocker go before anything is said.
    panel_.reset();
    creator::deleteObject(blocker_);
    // An owner that sets onFailed handles the failure alone: no alert is shown and gaveUp_ stays
    // unset.
    if (onFailed) {
        onFailed();
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    // "Retry" fetches again; "Cancel" (Escape) gives the machine up.
    context_.alerts.showAlert("Oops!", kOopsText, {"Retry", "Cancel"}, [this, alive](const creator::AlertEvent& e) {
        if (alive.expired()) return;
        // Button indexes count from 1 in the order of the list, so 1 is "Retry"; any other index
        // ends the attempt. gaveUp_ is set before the callback so that onGiveUp can already see
        // it.
        if (e.index == 1) {
            download();
        } else {
            gaveUp_ = true;
            if (onGiveUp) onGiveUp();
        }
    });
}

// With onReady the launch clears its own objects from the screen and hands over without a scene
// change. Otherwise the panel, if there is one, stays up while the scene changes to "loading",
// which then runs with "slot" as its target.
void MachineLaunch::leave() {
    if (onReady) {
        panel_.reset();
        creator::deleteObject(blocker_);
        onReady();
        return;
    }
    if (beforeLeave) beforeLeave();
    gotoScene(context_, "loading", nlohmann::json{{"whatToLoad", "slot"}});
}

}  // namespace game::scenes
