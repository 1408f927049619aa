#pragma once
// Push tokens in PostgreSQL, so that server instances on several machines share them. One
// connection, used by one request at a time, opened again when it breaks.
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/token_store.h"

struct pg_conn;

namespace server {

class PostgresTokenStore final : public TokenStore {
public:
    // address: a postgresql:// URI (passwords best in ~/.pgpass or PGPASSWORD, not in it). A
    // malformed address is refused (nullptr, error set); a database that can't be reached yet
    // is not: the store logs it, reports itself unreachable and tries again when used.
    static std::unique_ptr<PostgresTokenStore> open(const std::string& address, std::string& error);
    ~PostgresTokenStore() override;
    PostgresTokenStore(const PostgresTokenStore&) = delete;
    PostgresTokenStore& operator=(const PostgresTokenStore&) = delete;

    [[nodiscard]] bool add(std::string_view token, std::int64_t nowSeconds) override;
    [[nodiscard]] std::optional<std::int64_t> count() override;
    [[nodiscard]] bool reachable() override;

private:
    PostgresTokenStore() = default;
    // With mutex_ held: a working connection with the table in place, or false.
    bool connect();
    void disconnect();

    std::string address_;
    std::string description_;  // the address without its password, for log lines
    pg_conn* conn_ = nullptr;
    bool wasReachable_ = true;  // so that a lost database is logged once, not per request
    std::chrono::steady_clock::time_point nextAttempt_{};
    std::mutex mutex_;
};

}  // namespace server
