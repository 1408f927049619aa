/*
 * Keeps push tokens in one SQLite table, a row for each token with its first and last time seen.
 * open() sets up the folder, connection, settings and table in that order, then prepares the two
 * statements that add() and count() reuse. The connection and statements are shared between
 * callers, so every use of them after open() holds mutex_.
 */
#include "server/sqlite_token_store.h"

#include <sqlite3.h>

#include "server/log.h"

namespace server {
namespace {

// add() and count() keep mutex_ while SQLite waits for another connection's lock, so other threads
// may wait this long as well.
constexpr int kBusyTimeoutMs = 5000;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS push_tokens ("
    " token TEXT PRIMARY KEY NOT NULL,"
    " first_seen INTEGER NOT NULL,"
    " last_seen INTEGER NOT NULL)";

// ?2 fills both times on the first insert. A token seen at 100 and again at 250 keeps first_seen
// 100 and gets last_seen 250.
constexpr const char* kUpsert =
    "INSERT INTO push_tokens (token, first_seen, last_seen) VALUES (?1, ?2, ?2)"
    " ON CONFLICT (token) DO UPDATE SET last_seen = excluded.last_seen";

constexpr const char* kCount = "SELECT count(*) FROM push_tokens";

}  // namespace

std::unique_ptr<SqliteTokenStore> SqliteTokenStore::open(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ec);
        if (ec) {
            error = "can't create the folder of " + file.string() + ": " + ec.message();
            return nullptr;
        }
    }
    // Held by the unique_ptr from the start, so each failed step below cleans up through the
    // destructor.
    std::unique_ptr<SqliteTokenStore> store(new SqliteTokenStore());
    // NOMUTEX turns off SQLite's own locking of the connection; mutex_ takes its place.
    const int rc = sqlite3_open_v2(file.c_str(), &store->db_,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        error = "can't open " + file.string() + ": " + (store->db_ ? sqlite3_errmsg(store->db_) : sqlite3_errstr(rc));
        return nullptr;
    }
    sqlite3_busy_timeout(store->db_, kBusyTimeoutMs);
    // In WAL mode NORMAL doesn't sync at each commit: a power cut may lose the latest tokens but
    // doesn't corrupt the file.
    for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", kSchema}) {
        char* message = nullptr;
        if (sqlite3_exec(store->db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            error = file.string() + ": " + (message ? message : "SQLite error");
            sqlite3_free(message);
            return nullptr;
        }
    }
    if (sqlite3_prepare_v2(store->db_, kUpsert, -1, &store->upsert_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(store->db_, kCount, -1, &store->count_, nullptr) != SQLITE_OK) {
        error = file.string() + ": " + sqlite3_errmsg(store->db_);
        return nullptr;
    }
    return store;
}

SqliteTokenStore::~SqliteTokenStore() {
    // Statements go first, as sqlite3_close() refuses while one is left. All three calls accept
    // null, so a half-opened store can be destroyed.
    sqlite3_finalize(upsert_);
    sqlite3_finalize(count_);
    sqlite3_close(db_);
}

bool SqliteTokenStore::add(std::string_view token, std::int64_t nowSeconds) {
    std::lock_guard lock(mutex_);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    bool ok =
        sqlite3_bind_text(upsert_, 1, token.data(), static_cast<int>(token.size()), SQLITE_TRANSIENT) == SQLITE_OK &&
        sqlite3_bind_int64(upsert_, 2, nowSeconds) == SQLITE_OK;
    if (ok) ok = sqlite3_step(upsert_) == SQLITE_DONE;
    if (!ok) logLine(std::string("push token not stored: ") + sqlite3_errmsg(db_), LogLevel::Error);
    sqlite3_reset(upsert_);
    return ok;
}

std::optional<std::int64_t> SqliteTokenStore::count() {
    std::lock_guard lock(mutex_);
    sqlite3_reset(count_);
    std::optional<std::int64_t> n;
    if (sqlite3_step(count_) == SQLITE_ROW) n = sqlite3_column_int64(count_, 0);
    // Ends the read; left open, it would hold an old snapshot and keep the WAL file from being
    // fully checkpointed.
    sqlite3_reset(count_);
    return n;
}

bool SqliteTokenStore::reachable() { return count().has_value(); }

}  // namespace server
