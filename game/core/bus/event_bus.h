#pragma once
// The event bus of `creator`: named events carried to every listener registered for the name.
//
// An event is a JSON object chosen by the sender; the bus adds `name` (unless the sender set it)
// and, before each listener runs, `self_listenerid`, so a one-shot listener can remove itself.
// Listeners may remove themselves or others during a dispatch; one removed before its turn is
// not called, and one added during a dispatch waits for the next.
//
// A listener's identifier comes from a per-name counter that only grows, so an identifier kept
// after its listener went never names another one. Code that owns a listener for a while holds a
// `Subscription`, which removes exactly that listener when it goes.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace game::creator {

using Event = nlohmann::json;
using RuntimeListener = std::function<void(Event& event)>;

class Subscription;

class EventBus {
public:
    EventBus();
    ~EventBus();
    EventBus(const EventBus&) = delete;
    EventBus& operator=(const EventBus&) = delete;

    // Returns the listener's identifier: the name's next, never handed out before for it.
    int addRuntimeListener(const std::string& name, RuntimeListener listener);
    // As addRuntimeListener; the listener stays until the subscription goes (or is reset).
    [[nodiscard]] Subscription subscribe(const std::string& name, RuntimeListener listener);
    // With an identifier removes that listener, without it every listener of the name.
    void removeRuntimeListener(const std::string& name, std::optional<int> id = std::nullopt);
    void dispatchEvent(const std::string& name, Event event = Event::object());

    [[nodiscard]] int runtimeListenerCount(const std::string& name) const;
    // Removes every listener and starts every name's identifiers again from 1 (tests).
    // Subscriptions made before stay harmless: they never remove a later listener.
    void removeAllRuntimeListeners();

    // From now on every dispatch appends one JSON line {"t": nowMs(), "name": ..., fields...} to
    // the file ("" stops logging). Returns false (and logs) when the file cannot be opened.
    bool setEventLog(const std::string& path, std::function<double()> nowMs);

    struct State;

private:
    std::shared_ptr<State> state_;  // subscriptions watch it, so they may outlive the bus
};

// Owns one listener of a bus: removes it when destroyed, reset or assigned over, also in the
// middle of a dispatch. Move-only; an empty subscription owns nothing.
class Subscription {
public:
    Subscription() = default;
    ~Subscription();
    Subscription(Subscription&& other) noexcept;
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    void reset();  // removes the listener now (nothing if it is already gone)
    [[nodiscard]] bool active() const;  // the listener is still registered
    [[nodiscard]] int id() const { return id_; }  // its `self_listenerid`; 0 when empty
    [[nodiscard]] const std::string& name() const { return name_; }

private:
    friend class EventBus;
    Subscription(std::weak_ptr<EventBus::State> bus, std::string name, int id, std::uint64_t serial);

    std::weak_ptr<EventBus::State> bus_;
    std::string name_;
    int id_ = 0;
    std::uint64_t serial_ = 0;  // unique for the bus's lifetime, even across removeAll
};

}  // namespace game::creator
