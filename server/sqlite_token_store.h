#pragma once
// Push tokens in a SQLite file, in WAL mode so several server instances on one machine can
// share it.
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "server/token_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace server {

class SqliteTokenStore final : public TokenStore {
public:
    // Opens (creating the file, its folder and the table when missing) in WAL mode with a
    // busy timeout. nullptr and a one-line reason in error on failure.
    static std::unique_ptr<SqliteTokenStore> open(const std::filesystem::path& file, std::string& error);
    ~SqliteTokenStore() override;
    SqliteTokenStore(const SqliteTokenStore&) = delete;
    SqliteTokenStore& operator=(const SqliteTokenStore&) = delete;

    [[nodiscard]] bool add(std::string_view token, std::int64_t nowSeconds) override;
    [[nodiscard]] std::optional<std::int64_t> count() override;
    [[nodiscard]] bool reachable() override;

private:
    SqliteTokenStore() = default;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* count_ = nullptr;
    std::mutex mutex_;
};

}  // namespace server
