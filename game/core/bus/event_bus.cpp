#include "game/core/bus/event_bus.h"

#include <fstream>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/time/clock.h"
#include "game/core/app_access.h"

namespace game::creator {
namespace {

struct Entry {
    int id;
    std::shared_ptr<RuntimeListener> fn;  // kept alive while it runs, even if removed meanwhile
};

// runtimeListeners: event name -> listeners in order of identifier.
std::map<std::string, std::vector<Entry>>& table() {
    static std::map<std::string, std::vector<Entry>> listeners;
    return listeners;
}

std::unique_ptr<std::ofstream>& eventLog() {
    static std::unique_ptr<std::ofstream> file;
    return file;
}

const Entry* findEntry(const std::string& name, int id) {
    auto it = table().find(name);
    if (it == table().end()) return nullptr;
    for (const auto& e : it->second)
        if (e.id == id) return &e;
    return nullptr;
}

void logDispatch(const std::string& name, const Event& event) {
    auto& file = eventLog();
    if (!file) return;
    Event line = Event::object();
    line["t"] = app().clock ? app().clock->nowMs() : 0.0;
    line["name"] = name;
    for (const auto& [key, value] : event.items())
        if (key != "name") line[key] = value;
    *file << line.dump(-1, ' ', false, Event::error_handler_t::replace) << '\n';
    file->flush();
}

}  // namespace

int addRuntimeListener(const std::string& name, RuntimeListener listener) {
    auto& list = table()[name];
    const int id = list.empty() ? 1 : list.back().id + 1;
    list.push_back({id, std::make_shared<RuntimeListener>(std::move(listener))});
    return id;
}

void removeRuntimeListener(const std::string& name, std::optional<int> id) {
    auto it = table().find(name);
    if (it == table().end()) return;
    if (!id) {
        table().erase(it);
        return;
    }
    std::erase_if(it->second, [&](const Entry& e) { return e.id == *id; });
    if (it->second.empty()) table().erase(it);
}

void dispatchEvent(const std::string& name, Event event) {
    if (!event.is_object()) event = Event::object();
    if (!event.contains("name")) event["name"] = name;
    logDispatch(name, event);
    auto it = table().find(name);
    if (it == table().end()) return;
    std::vector<int> ids;
    for (const auto& e : it->second) ids.push_back(e.id);
    for (int id : ids) {
        const Entry* e = findEntry(name, id);  // removed before its turn: skipped
        if (!e) continue;
        auto fn = e->fn;
        event["self_listenerid"] = id;
        if (*fn) (*fn)(event);
    }
}

int runtimeListenerCount(const std::string& name) {
    auto it = table().find(name);
    return it == table().end() ? 0 : static_cast<int>(it->second.size());
}

void removeAllRuntimeListeners() { table().clear(); }

bool setEventLog(const std::string& path) {
    auto& file = eventLog();
    file.reset();
    if (path.empty()) return true;
    file = std::make_unique<std::ofstream>(path, std::ios::trunc);  // one run per file
    if (!*file) {
        qe::log::warn("event log: cannot open '" + path + "' for writing");
        file.reset();
        return false;
    }
    return true;
}

}  // namespace game::creator
