/*
 * Holds one JSON file's text in memory and replaces it only with text that parses. Both reload
 * entry points lock reloadMutex_ and share reloadLocked(), which stores the text and then a new
 * version number; current() fetches the text only when that number differs from the calling
 * thread's. The watcher thread polls through reloadIfChanged() until stopWatching() joins it.
 */
#include "server/app_info_cache.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "server/log.h"

namespace server {

AppInfoCache::AppInfoCache(std::filesystem::path file) : file_(std::move(file)) {}

AppInfoCache::~AppInfoCache() { stopWatching(); }

bool AppInfoCache::reloadNow() {
  std::lock_guard lock(reloadMutex_);
  // With no remembered stamp the comparison in reloadLocked() can't match, so an unchanged file is
  // read too.
  seenAny_ = false;
  return reloadLocked();
}

bool AppInfoCache::reloadIfChanged() {
  std::lock_guard lock(reloadMutex_);
  return reloadLocked();
}

bool AppInfoCache::reloadLocked() {
  std::error_code ec;
  const auto time = std::filesystem::last_write_time(file_, ec);
  const auto size = ec ? 0 : std::filesystem::file_size(file_, ec);
  if (ec) {
    if (!reportedMissing_)
      logLine("app info " + file_.string() + " can't be read: " + ec.message() +
                  " (get_app_info answers 503 until it can)",
              LogLevel::Warning);
    reportedMissing_ = true;
    // A file that comes back is read again even with its old time and size.
    seenAny_ = false;
    return false;
  }
  reportedMissing_ = false;
  if (seenAny_ && time == seenTime_ && size == seenSize_) return false;
  // Remembered before parsing, so an invalid file is logged once rather than at every check until
  // it changes.
  seenAny_ = true;
  seenTime_ = time;
  seenSize_ = size;

  std::ifstream in(file_, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in.good() && !in.eof()) {
    logLine("app info " + file_.string() + " can't be read; keeping the previous record", LogLevel::Warning);
    return false;
  }
  auto record = std::make_shared<const std::string>(std::move(text).str());
  const auto parsed = nlohmann::json::parse(*record, nullptr, false);
  if (parsed.is_discarded()) {
    logLine("app info " + file_.string() + " is not valid JSON; keeping the previous record", LogLevel::Warning);
    return false;
  }
  const auto version = parsed.is_object() ? parsed.find("version") : parsed.end();
  recordVersion_.store(version != parsed.end() && version->is_number() ? version->get<double>() : 0,
                       std::memory_order_relaxed);
  recordBytes_.store(record->size(), std::memory_order_relaxed);
  static std::atomic<std::uint64_t> nextVersion{1};
  // Text first: whoever sees the new number through the acquire load in current() then finds this
  // text or a later one.
  record_.store(std::move(record));
  version_.store(nextVersion.fetch_add(1), std::memory_order_release);
  logLine("app info loaded from " + file_.string() + " (" + std::to_string(size) + " bytes)");
  return true;
}

const std::shared_ptr<const std::string>& AppInfoCache::current() const {
  // One pair per thread serves every instance, hence the version counter common to all of them; 0
  // goes with the null text.
  thread_local std::uint64_t seenVersion = 0;
  thread_local std::shared_ptr<const std::string> cached;
  const std::uint64_t version = version_.load(std::memory_order_acquire);
  if (version != seenVersion) {
    cached = record_.load();
    seenVersion = version;
  }
  return cached;
}

void AppInfoCache::startWatching(int intervalMs) {
  stopWatching();
  {
    std::lock_guard lock(watchMutex_);
    stopping_ = false;
  }
  watcher_ = std::thread([this, intervalMs] {
    std::unique_lock lock(watchMutex_);
    while (!watchWake_.wait_for(lock, std::chrono::milliseconds(intervalMs),
                                [this] { return stopping_; })) {
      // Unlocked during the reload, so that stopWatching() can set stopping_ meanwhile; its join
      // still waits for the reload to end.
      lock.unlock();
      reloadIfChanged();
      lock.lock();
    }
  });
}

void AppInfoCache::stopWatching() {
  {
    std::lock_guard lock(watchMutex_);
    stopping_ = true;
  }
  watchWake_.notify_all();
  if (watcher_.joinable()) watcher_.join();
}

}  // namespace server
