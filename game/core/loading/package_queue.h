#pragma once
// The download queue of the loading scene: fetch each package, unpack it into a staging folder
// of its own and install it under its root folder.
//
// A package writes only below its root (a city's `slot_path`, a world's folder); entries named
// as if they aimed at another package's files (another package's folder, a cached reel mask, an
// install marker) refuse the whole package.
//
// A package counts as installed only when its download ended with status 200 and unpacked
// cleanly: it downloads to a temporary name, and only after installation is that file renamed
// to the package's zip, the marker the game checks. A failed fetch leaves no marker and no
// stray download, so the next attempt starts clean.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/http.h"
#include "game/core/appinfo/app_info.h"

namespace qe {
class Unzipper;
}

namespace game::loading {

struct QueueEntry {
    std::string url;   // address of the package
    std::string root;  // root folder inside the temporary folder, ending in "/"
    std::string name;  // world name or city

    [[nodiscard]] std::string zipName() const { return root + name + ".zip"; }
};

// The world package (when its zip is missing) and, for "Europe", its first city (when activated
// and its zip is missing). Creates "worlds/" and "worlds/<name>/" when the world is queued.
[[nodiscard]] std::vector<QueueEntry> packagesForStart(const appinfo::WorldEntry& world,
                                                       const std::filesystem::path& temporary,
                                                       const std::string& serverBaseUrl);
[[nodiscard]] QueueEntry worldPackage(const appinfo::WorldEntry& world, const std::string& serverBaseUrl);
[[nodiscard]] QueueEntry machinePackage(const appinfo::LevelEntry& level, const std::string& serverBaseUrl);

// Why the entry list of an unpacked package is refused, or "" when every entry stays in its place.
[[nodiscard]] std::string refusedEntry(const std::vector<std::string>& names, const QueueEntry& entry);

// How much a package download may bring and how long it may stand still.
struct DownloadLimits {
    std::int64_t maxBytes = 256ll << 20;
    double stallSec = 30;
};

class PackageQueue {
public:
    struct Handlers {
        std::function<void(double fraction)> progress;    // 0..1 over every queued package
        std::function<void()> done;                       // everything installed
        std::function<void(const std::string& why)> failed;  // the queue stopped; retry() resumes
    };

    PackageQueue(qe::Http& http, qe::Unzipper& unzipper, std::filesystem::path temporary, DownloadLimits limits = {});
    ~PackageQueue();
    PackageQueue(const PackageQueue&) = delete;
    PackageQueue& operator=(const PackageQueue&) = delete;

    void start(std::vector<QueueEntry> entries, Handlers handlers);
    // Fetches the entries not yet installed again, after a failure.
    void retry();

    [[nodiscard]] std::size_t remaining() const;
    [[nodiscard]] std::size_t total() const;
    [[nodiscard]] bool busy() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace game::loading
