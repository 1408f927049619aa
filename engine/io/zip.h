#pragma once
// Zip extraction that can't be turned against the machine: every entry must land inside the
// target folder (no absolute names, no "..", no symbolic links), and the archive may not expand
// beyond a size limit (counted on the bytes actually written). The archive is unpacked into a
// staging folder inside the target first, so a refused or broken archive leaves nothing behind.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qe {

class MainQueue;

struct ZipLimits {
    std::uint64_t maxTotalBytes = 1ull << 30;  // uncompressed bytes of all entries together
    std::uint64_t maxEntries = 100000;
};

struct ZipResult {
    bool ok = false;
    std::string error;                 // one line naming the archive and the entry at fault
    std::vector<std::string> entries;  // entry names as stored ("dir/" for folders), archive order
};

// Unpacks `zipPath` into `targetDir` (created when missing), replacing files of the same name.
ZipResult extract(const std::filesystem::path& zipPath, const std::filesystem::path& targetDir,
                  const ZipLimits& limits = {});

// Runs extractions one after another on a worker; results reach the callback on the main thread
// through the queue, which must outlive this object. Results not yet delivered when it is
// destroyed are dropped.
class Unzipper {
public:
    using Callback = std::function<void(const ZipResult&)>;
    explicit Unzipper(MainQueue& queue);
    ~Unzipper();
    Unzipper(const Unzipper&) = delete;
    Unzipper& operator=(const Unzipper&) = delete;

    void extractAsync(std::filesystem::path zipPath, std::filesystem::path targetDir, ZipLimits limits,
                      Callback callback);
    // Extractions whose callback has not run yet.
    [[nodiscard]] int inFlight() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace qe
