/*
 * Keeps push tokens in one PostgreSQL table over a single libpq connection. The public calls take
 * mutex_ and go through connect(), which reuses the open connection or makes a new one and ensures
 * that the table exists. The mutex stays held during the network calls, so a slow database makes
 * other callers wait. After a failed attempt nextAttempt_ holds back the next one, while
 * wasReachable_ limits the log to changes of state.
 */
#include "server/postgres_token_store.h"

#include <charconv>

#include <libpq-fe.h>

#include "server/log.h"

namespace server {
namespace {

// A database that doesn't answer is asked again at most this often, so that requests don't
// queue behind connection attempts.
constexpr auto kRetryInterval = std::chrono::seconds(1);

// Two instances may start at once: the advisory lock makes the second wait for the first's
// table rather than fail on it.
constexpr const char* kSchema =
    "BEGIN;"
    " SELECT pg_advisory_xact_lock(4263117);"
    " CREATE TABLE IF NOT EXISTS push_tokens ("
    "  token TEXT PRIMARY KEY NOT NULL,"
    "  first_seen BIGINT NOT NULL,"
    "  last_seen BIGINT NOT NULL);"
    "COMMIT";

// $2 fills both times of a new row. For a known token only last_seen changes, to the value of the
// row that was refused (EXCLUDED), so first_seen keeps the first sighting.
constexpr const char* kUpsert =
    "INSERT INTO push_tokens (token, first_seen, last_seen) VALUES ($1, $2, $2)"
    " ON CONFLICT (token) DO UPDATE SET last_seen = EXCLUDED.last_seen";

constexpr Oid kTextOid = 25;
constexpr Oid kInt8Oid = 20;

// The first line of libpq's message, which may run over several.
std::string firstLine(const char* message) {
    // The result is never empty, even for a null message or one that starts with a newline.
    // connect() relies on this, because it takes an empty reason for success.
    std::string text = message ? message : "";
    if (const auto newline = text.find('\n'); newline != std::string::npos) text.resize(newline);
    return text.empty() ? "no reason given" : text;
}

// "user@host:port/dbname" from the parsed address, never its password.
std::string describe(PQconninfoOption* options) {
    std::string host, port, db, user;
    for (PQconninfoOption* o = options; o && o->keyword; ++o) {
        const std::string value = o->val ? o->val : "";
        const std::string keyword = o->keyword;
        if (keyword == "host" || (keyword == "hostaddr" && host.empty())) host = value;
        if (keyword == "port") port = value;
        if (keyword == "dbname") db = value;
        if (keyword == "user") user = value;
    }
    std::string out = "PostgreSQL ";
    if (!user.empty()) out += user + "@";
    out += host.empty() ? "localhost" : host;
    if (!port.empty()) out += ":" + port;
    if (!db.empty()) out += "/" + db;
    return out;
}

// Owns a PGresult and clears it on every way out; a copy would clear it twice. A null result is
// fine: libpq reports it as a fatal error, so ok() is false, and PQclear ignores it.
struct Result {
    explicit Result(PGresult* r) : result(r) {}
    ~Result() { PQclear(result); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    [[nodiscard]] bool ok() const {
        const auto status = PQresultStatus(result);
        return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    }
    PGresult* result;
};

}  // namespace

bool isPostgresAddress(std::string_view address) {
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    return address.rfind("postgresql://", 0) == 0 || address.rfind("postgres://", 0) == 0;
}

std::unique_ptr<PostgresTokenStore> PostgresTokenStore::open(const std::string& address, std::string& error) {
    char* parseError = nullptr;
    PQconninfoOption* options = PQconninfoParse(address.c_str(), &parseError);
    if (!options) {
        // libpq quotes the address, which may hold a password.
        std::string reason = firstLine(parseError);
        for (auto at = reason.find(address); !address.empty() && at != std::string::npos; at = reason.find(address))
            reason.replace(at, address.size(), "(the --db address)");
        error = "the PostgreSQL address is malformed: " + reason;
        PQfreemem(parseError);
        return nullptr;
    }
    // The constructor is private, so make_unique can't be used here.
    std::unique_ptr<PostgresTokenStore> store(new PostgresTokenStore());
    store->address_ = address;
    store->description_ = describe(options);
    PQconninfoFree(options);
    std::lock_guard lock(store->mutex_);
    // connect() expects the mutex to be held. A failure is no error here, as connect() has logged
    // it. It logs nothing on a first success, because wasReachable_ starts out true, hence the
    // line here.
    if (store->connect()) logLine("push tokens in " + store->description_);
    return store;
}

PostgresTokenStore::~PostgresTokenStore() { disconnect(); }

void PostgresTokenStore::disconnect() {
    if (conn_) PQfinish(conn_);
    // Reset to null so that a second call, or the destructor after a failed connect(), does
    // nothing.
    conn_ = nullptr;
}

bool PostgresTokenStore::connect() {
    // PQstatus gives the last known state without asking the server. A connection lost while idle
    // still looks good here, and shows as broken only when a query fails.
    if (conn_ && PQstatus(conn_) == CONNECTION_OK) return true;
    disconnect();
    const auto now = std::chrono::steady_clock::now();
    if (now < nextAttempt_) return false;
    // Set before the attempt, so that a failed one also starts the pause.
    nextAttempt_ = now + kRetryInterval;
    // The defaults come first: whatever the address says overrides them.
    const char* keys[] = {"connect_timeout", "application_name", "dbname", nullptr};
    const char* values[] = {"5", "quellaro-server", address_.c_str(), nullptr};
    // The final 1 lets libpq expand dbname as a whole connection string, which is how the address
    // gets in. The two arrays run in parallel and end with a null.
    conn_ = PQconnectdbParams(keys, values, 1);
    std::string reason;
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        reason = firstLine(conn_ ? PQerrorMessage(conn_) : "out of memory");
    } else {
        // Notices (such as "relation already exists, skipping") are not for the log.
        PQsetNoticeProcessor(
            conn_, [](void*, const char*) {}, nullptr);
        // Runs on each new connection. PQexec stops at the first statement that fails; the
        // disconnect below then drops the open transaction and its advisory lock.
        Result schema(PQexec(conn_, kSchema));
        if (!schema.ok()) reason = "can't create the push_tokens table: " + firstLine(PQerrorMessage(conn_));
    }
    if (!reason.empty()) {
        disconnect();
        // Only the change from reachable to unreachable is logged, so repeated failures stay quiet
        // until a connection succeeds.
        if (wasReachable_)
            logLine(description_ + " can't be used: " + reason + " (trying again when needed)", LogLevel::Error);
        wasReachable_ = false;
        return false;
    }
    if (!wasReachable_) logLine(description_ + " is reachable again");
    wasReachable_ = true;
    return true;
}

bool PostgresTokenStore::add(std::string_view token, std::int64_t nowSeconds) {
    std::lock_guard lock(mutex_);
    // libpq wants null-terminated text, which a string_view doesn't promise.
    const std::string tokenText(token);
    const std::string seconds = std::to_string(nowSeconds);
    const char* values[] = {tokenText.c_str(), seconds.c_str()};
    const Oid types[] = {kTextOid, kInt8Oid};
    // A connection that broke since its last use (the database restarted) is opened again once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!connect()) break;
        Result result(PQexecParams(conn_, kUpsert, 2, types, values, nullptr, nullptr, 0));
        if (result.ok()) return true;
        const bool broken = PQstatus(conn_) != CONNECTION_OK;
        // Copied now, because libpq's message belongs to the connection and goes with it.
        const std::string reason = firstLine(PQerrorMessage(conn_));
        if (broken) {
            disconnect();
            // Without this, connect() would refuse the second try if the last attempt was less
            // than a second ago.
            nextAttempt_ = {};
            continue;
        }
        // The connection is still good, so the database refused the statement itself and it isn't
        // tried again.
        logLine("push token not stored: " + reason, LogLevel::Error);
        return false;
    }
    logLine("push token not stored: " + description_ + " is not reachable", LogLevel::Error);
    return false;
}

std::optional<std::int64_t> PostgresTokenStore::count() {
    std::lock_guard lock(mutex_);
    // Unlike add(), this makes a single try: if the connection turns out to be broken, the answer
    // is nullopt and a later call reconnects.
    if (!connect()) return std::nullopt;
    Result result(PQexec(conn_, "SELECT count(*) FROM push_tokens"));
    if (!result.ok() || PQntuples(result.result) != 1) return std::nullopt;
    const char* text = PQgetvalue(result.result, 0, 0);
    std::int64_t n = 0;
    const std::string_view view(text);
    if (std::from_chars(view.data(), view.data() + view.size(), n).ec != std::errc{}) return std::nullopt;
    return n;
}

// Runs the real query, so true means that the table could be read, not merely that a connection is
// open.
bool PostgresTokenStore::reachable() { return count().has_value(); }

}  // namespace server
