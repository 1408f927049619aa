#pragma once
// Choosing a machine to play, as the lobby does: store `slot` and `slot_array` of globals and
// `playing_slot` of the player record, fetch the machine's package when its zip is missing
// (showing the download panel), then go through the loading scene with whatToLoad "slot".
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display/group.h"
#include "engine/display/rect.h"
#include "engine/display/text.h"
#include "game/core/anim/transitions.h"
#include "game/core/appinfo/app_info.h"
#include "game/core/loading/package_queue.h"

namespace game {
class Context;
struct Globals;
}
namespace game::creator {
class Alerts;
}

namespace game::scenes {

struct MachineChoice {
    std::variant<int, std::string> slot;  // index of the city in its world (from 1), or "Las Vegas"
    int world = 1;                        // the world that holds the city (current one for "Las Vegas")
    appinfo::LevelEntry level;            // the level entry; `definition` becomes `slot_array`
};

// The machine of a city name: "Las Vegas" is the high-roller entry; other names are looked up
// in the current world first, then in the others. Nothing when no world has the city.
[[nodiscard]] std::optional<MachineChoice> findMachine(const Globals& globals, const std::string& city);

// The alert that refuses a machine: titled with the machine's name, naming its first faults.
// One warning line per fault goes to the log.
void showRefusal(creator::Alerts& alerts, const std::string& machine, const std::vector<std::string>& faults);

// The download panel: the picture "bg-downloadingslot.png" centred, a green bar growing from
// the left and the text "N% completed". Removed with its group.
class DownloadPanel {
public:
    DownloadPanel(transitions::Transitions& transitions, qe::Group& parent);
    ~DownloadPanel();
    DownloadPanel(const DownloadPanel&) = delete;
    DownloadPanel& operator=(const DownloadPanel&) = delete;

    void progress(double fraction);  // 0..1
    [[nodiscard]] qe::Group* group() const { return group_.get(); }
    [[nodiscard]] qe::Rect* bar() const { return bar_; }
    [[nodiscard]] qe::Text* text() const { return text_; }

private:
    transitions::Transitions& transitions_;
    qe::Handle<qe::Group> group_;
    qe::Rect* bar_ = nullptr;
    qe::Text* text_ = nullptr;
    transitions::TransitionRef tween_;
};

// A chosen machine on its way to the loading scene. Owns the download while it runs; dropping
// it (e.g. when the scene that started it goes) cancels the download.
class MachineLaunch {
public:
    // `panelParent`: where the touch blocker and the download panel go (the stage when null).
    MachineLaunch(Context& context, MachineChoice choice, qe::Group* panelParent);
    ~MachineLaunch();
    MachineLaunch(const MachineLaunch&) = delete;
    MachineLaunch& operator=(const MachineLaunch&) = delete;

    // Stores the choice, then leaves at once or after the package has arrived. A definition
    // that fails the check is refused instead: the alert shows, nothing is stored or fetched,
    // and the player stays where they are (refused() tells).
    void start();
    [[nodiscard]] bool refused() const { return refused_; }

    // Runs just before the move to the loading scene (the leaving scene cleans up there).
    std::function<void()> beforeLeave;
    // When set, runs instead of the move to the loading scene once the package is there.
    std::function<void()> onReady;
    // When set, a failed download calls it instead of offering "Retry". Either way the panel
    // and the touch blocker are gone first, and nothing of the package is left installed.
    std::function<void()> onFailed;
    // Leaves the shown world as it is even when the machine lies in another world.
    bool keepWorld = false;
    // Runs when the player gives up a failed download ("Cancel" or Escape on "Oops!"); unset,
    // the player stays where they are.
    std::function<void()> onGiveUp;

    [[nodiscard]] bool downloading() const { return queue_ != nullptr && queue_->busy(); }
    [[nodiscard]] bool gaveUp() const { return gaveUp_; }
    [[nodiscard]] DownloadPanel* panel() const { return panel_.get(); }

private:
    void leave();
    void download();
    void failed();
    Context& context_;
    MachineChoice choice_;
    bool refused_ = false;
    bool gaveUp_ = false;
    qe::Group* parent_ = nullptr;
    qe::Handle<qe::DisplayObject> blocker_;
    std::unique_ptr<DownloadPanel> panel_;
    std::unique_ptr<loading::PackageQueue> queue_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace game::scenes
