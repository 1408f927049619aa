#pragma once
// Analytics stand-in: every event is appended as one JSON line to "analytics.jsonl" in the
// documents folder: {"n": sequence, "key": the platform key, "event": name}.
#include <filesystem>
#include <string>

namespace game::standins {

class Analytics {
public:
    // Starts with a platform key ("" on platforms without one: events are still written, so a
    // desktop run can be inspected).
    void init(std::string key, std::filesystem::path folder);
    void logEvent(const std::string& name);

    [[nodiscard]] const std::string& key() const { return key_; }
    [[nodiscard]] std::filesystem::path file() const { return folder_ / "analytics.jsonl"; }
    [[nodiscard]] bool started() const { return started_; }

private:
    std::string key_;
    std::filesystem::path folder_;
    long sequence_ = 0;
    bool started_ = false;
};

}  // namespace game::standins
