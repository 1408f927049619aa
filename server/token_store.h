#pragma once
// Push tokens in SQLite, with the first and last time each was seen.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace server {

class TokenStore {
 public:
  // Opens (creating the file, its folder and the table when missing) in WAL mode with a
  // busy timeout, so several server instances can share one file. nullptr and a one-line
  // reason in error on failure.
  static std::unique_ptr<TokenStore> open(const std::filesystem::path& file, std::string& error);
  ~TokenStore();
  TokenStore(const TokenStore&) = delete;
  TokenStore& operator=(const TokenStore&) = delete;

  // Inserts the token seen at nowSeconds, or moves its last_seen to nowSeconds when it is
  // already stored (first_seen kept). False (and a log line) when SQLite refuses.
  [[nodiscard]] bool add(std::string_view token, std::int64_t nowSeconds);

 private:
  TokenStore() = default;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  std::mutex mutex_;
};

}  // namespace server
