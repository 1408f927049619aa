#pragma once
// The event bus of `creator`: named events carried to every listener registered for the name.
//
// An event is a JSON object chosen by the sender; the bus adds `name` (unless the sender set it)
// and, before each listener runs, `self_listenerid`, so a one-shot listener can remove itself.
// Listeners may remove themselves or others during a dispatch; one removed before its turn is
// not called, and one added during a dispatch waits for the next.
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace game::creator {

using Event = nlohmann::json;
using RuntimeListener = std::function<void(Event& event)>;

// Returns the listener's identifier: one more than the highest live identifier of the name.
int addRuntimeListener(const std::string& name, RuntimeListener listener);
// With an identifier removes that listener, without it every listener of the name.
void removeRuntimeListener(const std::string& name, std::optional<int> id = std::nullopt);
void dispatchEvent(const std::string& name, Event event = Event::object());

[[nodiscard]] int runtimeListenerCount(const std::string& name);
void removeAllRuntimeListeners();  // tests

// From now on every dispatch appends one JSON line {"t": virtual ms, "name": ..., fields...} to
// the file ("" stops logging). Returns false (and logs) when the file cannot be opened.
bool setEventLog(const std::string& path);

}  // namespace game::creator
