#pragma once
// Keeps the rounds of a machine in the run's round history. A round begins with its stake (or,
// for a free spin, when it settles), takes its window, line wins and feature from the game's
// "spinSettled" record, follows the coins until the next stake or until the machine is left,
// and learns what its feature paid when the feature ends ("setMode" back to regular). The file
// is written once a round has settled and paid, and again when its coins or feature change.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/core/anim/timers.h"
#include "game/core/bus/event_bus.h"

namespace game {
class Context;
}
namespace game::wallet {
struct Entry;
}

namespace game::slot {

class RoundRecorder {
public:
    // It hears the bus and the wallet of `context`; it needs nothing of the scene.
    explicit RoundRecorder(Context& context);
    ~RoundRecorder();
    RoundRecorder(const RoundRecorder&) = delete;
    RoundRecorder& operator=(const RoundRecorder&) = delete;

    // The machine is left: the open round takes the coins as they stand and is saved; nothing
    // is recorded after this.
    void close();

private:
    void walletEntry(const wallet::Entry& entry);
    void settled(const nlohmann::json& record);
    void modeSet(const nlohmann::json& event);
    void saveSoon();
    void saveNow();

    Context& context_;
    int watcher_ = 0;
    std::vector<creator::Subscription> listeners_;
    std::optional<std::int64_t> open_;  // the round whose coins still change
    std::optional<double> stakedFrom_;  // coins before the stake of the spin under way
    std::map<std::string, std::int64_t> featureRounds_;  // feature -> the round that won it
    timers::TimerHandle saveTimer_;
    bool dirty_ = false;
    bool closed_ = false;
};

}  // namespace game::slot
