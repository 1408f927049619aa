#pragma once
// The app-info record held in memory, swapped whole when its file changes.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace server {

class AppInfoCache {
 public:
  explicit AppInfoCache(std::filesystem::path file);
  ~AppInfoCache();
  AppInfoCache(const AppInfoCache&) = delete;
  AppInfoCache& operator=(const AppInfoCache&) = delete;

  // Re-reads the file when its modification time or size differs from the last look.
  // A file that isn't valid JSON is logged and the previous record stays in service.
  // Returns true when a new record was adopted.
  bool reloadIfChanged();
  // Re-reads the file whatever its time and size (SIGHUP); true when a new record was adopted.
  bool reloadNow();

  // The adopted record's "version" field (0 when it has none) and size in bytes; both 0 while
  // no record has been adopted.
  [[nodiscard]] double recordVersion() const { return recordVersion_.load(std::memory_order_relaxed); }
  [[nodiscard]] std::uint64_t recordBytes() const { return recordBytes_.load(std::memory_order_relaxed); }
  [[nodiscard]] bool loaded() const { return recordBytes_.load(std::memory_order_relaxed) > 0; }

  // The record's text exactly as in the file; null while no valid record has been read.
  // The reference is the calling thread's own copy, valid until its next call: reading it
  // touches no shared counter or lock, which matters with every worker asking at once.
  [[nodiscard]] const std::shared_ptr<const std::string>& current() const;

  // Checks the file every intervalMs on a thread of its own until stopWatching().
  void startWatching(int intervalMs);
  void stopWatching();

 private:
  bool reloadLocked();

  std::filesystem::path file_;
  std::atomic<std::shared_ptr<const std::string>> record_;
  // Changes with every adopted record; unique across instances.
  std::atomic<std::uint64_t> version_{0};
  std::atomic<double> recordVersion_{0};
  std::atomic<std::uint64_t> recordBytes_{0};
  // Serialises the watcher's and SIGHUP's reloads.
  std::mutex reloadMutex_;
  std::filesystem::file_time_type seenTime_{};
  std::uintmax_t seenSize_ = 0;
  bool seenAny_ = false;
  bool reportedMissing_ = false;

  std::mutex watchMutex_;
  std::condition_variable watchWake_;
  bool stopping_ = false;
  std::thread watcher_;
};

}  // namespace server
