#pragma once
// What the loading scene does once it is on screen: for whatToLoad "start", fetch the missing
// packages of the current world (and Europe's first city) and move to scene "start" 200 ms
// after the last one; for "slot", make the reel mask and move to scene "slot" 200 ms after it
// is ready. A failed package shows the connection alert with "Retry", which fetches again.
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "game/core/loading/package_queue.h"

namespace qe {
class TimerSystem;
}

namespace game {
struct Globals;
}
namespace game::settings {
struct Settings;
}

namespace game::loading {

struct LoadingHooks {
    std::function<void(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
                       std::function<void(int index)> answer)>
        alert;
    std::function<void(const std::string& scene, const nlohmann::json& params)> gotoScene;
    std::function<void(double fraction)> progress;  // the progress bar (only while downloading)
    std::function<void()> stopSpinner;
    // Makes the reel mask of a window size; the completion runs when the file is ready.
    std::function<void(double width, double height, std::function<void(bool made)> done)> makeMask;
};

// The reel window of a machine definition: width = columns x (picsSize + spaceX),
// height = rows x picsSize + (rows - 1) x spaceY. Nothing when the fields aren't numbers.
[[nodiscard]] std::optional<std::pair<double, double>> reelWindow(const nlohmann::json& slotArray);

class LoadingFlow {
public:
    // `globals` names the world or machine to load; packages come from the settings' server.
    LoadingFlow(qe::Http& http, qe::Unzipper& unzipper, qe::TimerSystem& timers, std::filesystem::path temporary,
                const Globals& globals, const settings::Settings& settings, LoadingHooks hooks);
    ~LoadingFlow();

    // Runs the scene's work for "start" or "slot".
    void show(const std::string& whatToLoad);

    [[nodiscard]] PackageQueue& queue() { return *queue_; }

private:
    void handOver(const std::string& scene);

    qe::TimerSystem& timers_;
    std::filesystem::path temporary_;
    const Globals& globals_;
    const settings::Settings& settings_;
    LoadingHooks hooks_;
    std::unique_ptr<PackageQueue> queue_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace game::loading
