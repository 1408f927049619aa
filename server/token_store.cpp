#include "server/token_store.h"

#include <sqlite3.h>

#include "server/log.h"

namespace server {
namespace {

constexpr int kBusyTimeoutMs = 5000;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS push_tokens ("
    " token TEXT PRIMARY KEY NOT NULL,"
    " first_seen INTEGER NOT NULL,"
    " last_seen INTEGER NOT NULL)";

constexpr const char* kUpsert =
    "INSERT INTO push_tokens (token, first_seen, last_seen) VALUES (?1, ?2, ?2)"
    " ON CONFLICT (token) DO UPDATE SET last_seen = excluded.last_seen";

}  // namespace

std::unique_ptr<TokenStore> TokenStore::open(const std::filesystem::path& file,
                                             std::string& error) {
  std::error_code ec;
  if (file.has_parent_path()) {
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
      error = "can't create the folder of " + file.string() + ": " + ec.message();
      return nullptr;
    }
  }
  std::unique_ptr<TokenStore> store(new TokenStore());
  const int rc = sqlite3_open_v2(file.c_str(), &store->db_,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
  if (rc != SQLITE_OK) {
    error = "can't open " + file.string() + ": " +
            (store->db_ ? sqlite3_errmsg(store->db_) : sqlite3_errstr(rc));
    return nullptr;
  }
  sqlite3_busy_timeout(store->db_, kBusyTimeoutMs);
  for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", kSchema}) {
    char* message = nullptr;
    if (sqlite3_exec(store->db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
      error = file.string() + ": " + (message ? message : "SQLite error");
      sqlite3_free(message);
      return nullptr;
    }
  }
  if (sqlite3_prepare_v2(store->db_, kUpsert, -1, &store->upsert_, nullptr) != SQLITE_OK) {
    error = file.string() + ": " + sqlite3_errmsg(store->db_);
    return nullptr;
  }
  return store;
}

TokenStore::~TokenStore() {
  sqlite3_finalize(upsert_);
  sqlite3_close(db_);
}

bool TokenStore::add(std::string_view token, std::int64_t nowSeconds) {
  std::lock_guard lock(mutex_);
  sqlite3_reset(upsert_);
  sqlite3_clear_bindings(upsert_);
  bool ok = sqlite3_bind_text(upsert_, 1, token.data(), static_cast<int>(token.size()),
                              SQLITE_TRANSIENT) == SQLITE_OK &&
            sqlite3_bind_int64(upsert_, 2, nowSeconds) == SQLITE_OK;
  if (ok) ok = sqlite3_step(upsert_) == SQLITE_DONE;
  if (!ok) logLine(std::string("push token not stored: ") + sqlite3_errmsg(db_));
  sqlite3_reset(upsert_);
  return ok;
}

}  // namespace server
