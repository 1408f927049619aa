#pragma once
// The rubies box of the slot scene (bottom left): the ruby total, the level and the level bar;
// the ruby flights that carry earned rubies into it (from the spin button and from ruby symbols)
// and are credited, through the wallet, when their first ruby arrives; `checkLevelUp` with
// several levels from one credit, the level table's rewards in table order, and the "levelUp"
// celebration, taken only while the reels are settled and deferred behind a running show or a
// feature.
//
// The level-up window itself belongs to the lobby: it plugs in as the celebration kind "levelUp"
// of specWin. Until it exists the level still rises, its rewards are applied, the high score and
// the analytics event go out, and a log line names the missing window.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/group.h"
#include "engine/display/rect.h"
#include "game/core/anim/timers.h"
#include "game/core/levels/fill_bar.h"
#include "game/slot/controls/counter.h"
#include "game/slot/controls/layout.h"

namespace game::slot {

class CelebrationsHost;
class MachineState;
class Reels;

enum class RubySizing { UniSize, MultiSize };

class RubiesBox {
public:
    // What the box needs beside the machine (read-only), the reels (the ruby cells) and the
    // celebrations host (the level-up window waits its turn there).
    struct Needs {
        std::function<controls::layout::BottomBar()> bottomBar;  // where the box stands
        std::function<bool()> hasCoinStore;  // a touch on the box opens the coin store when there is one
        std::function<void()> openCoinStore;
    };
    RubiesBox(const MachineState& machine, const Reels& reels, CelebrationsHost& celebrations, Needs needs);
    ~RubiesBox();
    RubiesBox(const RubiesBox&) = delete;
    RubiesBox& operator=(const RubiesBox&) = delete;

    // `flyRubies`: a flight of `amount` rubies from a screen point.
    void flyRubies(double amount, float x, float y, RubySizing sizing);
    // Ruby symbols in the settled window: each flies its worth from its cell.
    void collectRubySymbols();
    // When the scene has finished appearing: the bar shows the rubies (and may level at once).
    void entered();
    // The end of every evaluation: a level reached while the reels spun is celebrated now.
    void evaluationFinished();

    [[nodiscard]] bool flying() const { return !rubyFlights_.empty(); }
    [[nodiscard]] int pendingFlights() const { return static_cast<int>(rubyFlights_.size()); }
    [[nodiscard]] double pendingRubies() const;
    // Credits every pending flight at once (the program is closing).
    void creditPending();
    [[nodiscard]] bool counting() const { return label_ && label_->counting(); }
    void finishCount();
    [[nodiscard]] qe::Group* group() const { return box_.get(); }
    [[nodiscard]] float barScale() const;
    // The level the last level-up reached (the level-up window shows it).
    [[nodiscard]] int levelUpTo() const { return levelUpTo_; }
    // No level-up pending (empty), or the key of the last reward applied ("" for none).
    [[nodiscard]] const std::optional<std::string>& hasLeveled() const { return hasLeveled_; }

private:
    struct Flight {
        int id = 0;
        double amount = 0;
        bool credited = false;
    };
    void build();
    void credit(int flightId);
    void barUpdated();
    void checkLevelUp();
    void levelUp(const std::string& advance);
    void celebrateLevelUp(const std::string& advance);
    void showLevel();

    const MachineState& scene_;
    const Reels& reels_;
    CelebrationsHost& celebrations_;
    Needs needs_;
    qe::Handle<qe::Group> box_;
    qe::Handle<qe::DisplayObject> levelText_;
    std::unique_ptr<controls::Counter> label_;
    std::unique_ptr<creator::FillBar> bar_;
    qe::Handle<qe::DisplayObject> preventTouch_;
    std::vector<Flight> rubyFlights_;
    int nextFlight_ = 1;
    int levelUpTo_ = 1;
    std::optional<std::string> hasLeveled_;
    int levelListener_ = 0, blockListener_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace game::slot
