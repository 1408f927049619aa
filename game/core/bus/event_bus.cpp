/*
 * Delivers named events to the listeners registered under that name, in the order they were added,
 * and can log each dispatch as a line of JSON. All data sits in a State held by shared pointer:
 * the bus owns it, a dispatch holds it while it runs, and a Subscription only watches it weakly,
 * so a subscription may outlive the bus. Listeners may add or remove listeners, or end the bus,
 * from inside a dispatch, and the lookups by serial number exist for that.
 */
#include "game/core/bus/event_bus.h"

#include <fstream>
#include <map>
#include <vector>

#include "engine/core/log.h"
#include "engine/time/clock.h"

namespace game::creator {

// An id is unique only within its event name and can be given out again after
// removeAllRuntimeListeners. A serial is never reused while the State lives, so anything that must
// find one exact listener uses the serial.
struct EventBus::State {
    struct Entry {
        int id;
        std::uint64_t serial;
        std::shared_ptr<RuntimeListener> fn;  // kept alive while it runs, even if removed meanwhile
    };
    struct Listeners {
        int lastId = 0;  // only grows while the bus lives (removeAll starts it again)
        std::vector<Entry> live;  // in order of identifier
    };

    // runtimeListeners: event name -> its listeners.
    std::map<std::string, Listeners> table;
    std::uint64_t lastSerial = 0;
    std::unique_ptr<std::ofstream> log;
    std::function<double()> nowMs;

    // The returned reference points into a vector and holds only until that list changes, so
    // callers read it at once.
    Entry& add(const std::string& name, RuntimeListener listener) {
        auto& list = table[name];
        list.live.push_back({++list.lastId, ++lastSerial, std::make_shared<RuntimeListener>(std::move(listener))});
        return list.live.back();
    }

    const Entry* find(const std::string& name, std::uint64_t serial) const {
        auto it = table.find(name);
        if (it == table.end()) return nullptr;
        for (const auto& e : it->second.live)
            if (e.serial == serial) return &e;
        return nullptr;
    }

    template <class Match>
    void removeIf(const std::string& name, Match match) {
        auto it = table.find(name);
        if (it != table.end()) std::erase_if(it->second.live, match);
    }

    void logDispatch(const std::string& name, const Event& event) {
        if (!log) return;
        Event line = Event::object();
        line["t"] = nowMs ? nowMs() : 0.0;
        line["name"] = name;
        // The event's own "name" may differ from the name it was dispatched under; the line keeps
        // the latter.
        for (const auto& [key, value] : event.items())
            if (key != "name") line[key] = value;
        *log << line.dump(-1, ' ', false, Event::error_handler_t::replace) << '\n';
        // Flushed per line, so the log is complete up to the last dispatch even if the program
        // then crashes.
        log->flush();
    }
};

EventBus::EventBus() : state_(std::make_shared<State>()) {}
EventBus::~EventBus() = default;

int EventBus::addRuntimeListener(const std::string& name, RuntimeListener listener) {
    return state_->add(name, std::move(listener)).id;
}

Subscription EventBus::subscribe(const std::string& name, RuntimeListener listener) {
    const auto& entry = state_->add(name, std::move(listener));
    return Subscription(state_, name, entry.id, entry.serial);
}

void EventBus::removeRuntimeListener(const std::string& name, std::optional<int> id) {
    if (!id) {
        // The list itself stays, and lastId with it: after removing ids 1 and 2 this way, the next
        // listener gets 3.
        state_->removeIf(name, [](const State::Entry&) { return true; });
        return;
    }
    state_->removeIf(name, [&](const State::Entry& e) { return e.id == *id; });
}

void EventBus::dispatchEvent(const std::string& name, Event event) {
    const std::shared_ptr<State> state = state_;  // a listener may end the bus's owner
    if (!event.is_object()) event = Event::object();
    if (!event.contains("name")) event["name"] = name;
    // Logged before the lookup, so events without listeners appear in the log too.
    state->logDispatch(name, event);
    auto it = state->table.find(name);
    if (it == state->table.end()) return;
    // Fixes who is called before any listener runs: one added during this dispatch waits for the
    // next.
    std::vector<std::uint64_t> serials;
    for (const auto& e : it->second.live) serials.push_back(e.serial);
    for (std::uint64_t serial : serials) {
        const State::Entry* e = state->find(name, serial);  // removed before its turn: skipped
        if (!e) continue;
        // Holds the function itself, because `e` may dangle once the listener changes the list.
        auto fn = e->fn;
        event["self_listenerid"] = e->id;
        if (*fn) (*fn)(event);
    }
}

int EventBus::runtimeListenerCount(const std::string& name) const {
    auto it = state_->table.find(name);
    return it == state_->table.end() ? 0 : static_cast<int>(it->second.live.size());
}

void EventBus::removeAllRuntimeListeners() { state_->table.clear(); }

bool EventBus::setEventLog(const std::string& path, std::function<double()> nowMs) {
    auto& file = state_->log;
    // The old log is closed first. An empty path thus just turns logging off, and a file that
    // can't be opened leaves it off.
    file.reset();
    state_->nowMs = std::move(nowMs);
    if (path.empty()) return true;
    file = std::make_unique<std::ofstream>(path, std::ios::trunc);  // one run per file
    if (!*file) {
        qe::log::warn("event log: cannot open '" + path + "' for writing");
        file.reset();
        return false;
    }
    return true;
}

Subscription::Subscription(std::weak_ptr<EventBus::State> bus, std::string name, int id, std::uint64_t serial)
    : bus_(std::move(bus)), name_(std::move(name)), id_(id), serial_(serial) {}

Subscription::~Subscription() { reset(); }

Subscription::Subscription(Subscription&& other) noexcept
    : bus_(std::move(other.bus_)), name_(std::move(other.name_)), id_(other.id_), serial_(other.serial_) {
    // Serial 0 marks an empty subscription, as real serials start at 1, so the moved-from object's
    // destructor removes nothing.
    other.id_ = 0;
    other.serial_ = 0;
}

Subscription& Subscription::operator=(Subscription&& other) noexcept {
    // Without this test, assigning a subscription to itself would remove its own listener.
    if (this != &other) {
        reset();
        bus_ = std::move(other.bus_);
        name_ = std::move(other.name_);
        id_ = other.id_;
        serial_ = other.serial_;
        other.id_ = 0;
        other.serial_ = 0;
    }
    return *this;
}

void Subscription::reset() {
    if (serial_ == 0) return;
    if (auto state = bus_.lock()) {
        const std::uint64_t mine = serial_;
        // Matching by serial protects others: if the bus was emptied and id 1 given to a new
        // listener, the old subscription finds no match and removes nothing.
        state->removeIf(name_, [mine](const EventBus::State::Entry& e) { return e.serial == mine; });
    }
    bus_.reset();
    name_.clear();
    id_ = 0;
    serial_ = 0;
}

bool Subscription::active() const {
    const auto state = bus_.lock();
    // Also false when the listener was removed through the bus rather than through this object.
    return state && serial_ != 0 && state->find(name_, serial_) != nullptr;
}

}  // namespace game::creator
