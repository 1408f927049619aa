#pragma once
// Where push tokens are kept, with the first and last time each was seen: SQLite (a file, the
// embedded default) or PostgreSQL (shared by several server machines).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace server {

class TokenStore {
public:
    virtual ~TokenStore() = default;

    // A postgresql:// (or postgres://) address opens PostgreSQL, anything else names a SQLite
    // file. nullptr and a one-line reason in error when it can't be used at all.
    static std::unique_ptr<TokenStore> open(const std::string& address, std::string& error);

    // Inserts the token seen at nowSeconds, or moves its last_seen to nowSeconds when it is
    // already stored (first_seen kept). False (and a log line) when the database refuses.
    [[nodiscard]] virtual bool add(std::string_view token, std::int64_t nowSeconds) = 0;
    // Tokens stored; nullopt when the database can't be asked.
    [[nodiscard]] virtual std::optional<std::int64_t> count() = 0;
    // Whether the database answers now.
    [[nodiscard]] virtual bool reachable() = 0;
};

// Whether address names a PostgreSQL database rather than a SQLite file.
[[nodiscard]] bool isPostgresAddress(std::string_view address);

}  // namespace server
