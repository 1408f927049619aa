/*
 * Appends each event as one JSON line, opening the file anew for every event; init must come
 * first, or events are dropped with a warning.
 */
#include "game/core/standins/analytics.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace game::standins {

void Analytics::init(std::string key, std::filesystem::path folder) {
    key_ = std::move(key);
    folder_ = std::move(folder);
    started_ = true;
}

void Analytics::logEvent(const std::string& name) {
    if (!started_) {
        qe::log::warn("analytics: event \"" + name + "\" before the service was started; dropped");
        return;
    }
    std::ofstream out(file(), std::ios::app | std::ios::binary);
    if (!out) {
        qe::log::warn("analytics: cannot append to " + file().string());
        return;
    }
    // The number rises only after the file has opened, so dropped events leave no gap.
    out << nlohmann::json({{"n", ++sequence_}, {"key", key_}, {"event", name}}).dump() << '\n';
}

}  // namespace game::standins
