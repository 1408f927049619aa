// Push tokens land in the database, SQLite (a file) or PostgreSQL (a real server of the test
// program's own): one row per token, first_seen kept, last_seen moved, hostile text stored as
// text, kept over a restart and shared by two server instances on one database.
#include <algorithm>
#include <chrono>

#include <libpq-fe.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "codec/form_body.h"
#include "tests/server/server_process.h"
#include "tests/support/postgres_server.h"

namespace servertest {
namespace {

// One stored token; both times are seconds since the epoch, comparable with nowSeconds().
struct Row {
    std::string token;
    std::int64_t firstSeen;
    std::int64_t lastSeen;
};

// Reads and changes the stored rows behind the server's back.
class Rows {
public:
    virtual ~Rows() = default;
    [[nodiscard]] virtual std::vector<Row> all() = 0;
    virtual void exec(const std::string& sql) = 0;
};

class SqliteRows final : public Rows {
public:
    explicit SqliteRows(const std::filesystem::path& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
        // The server has the same file open from another process. Without this wait a statement
        // that meets its lock would fail at once with SQLITE_BUSY.
        sqlite3_busy_timeout(db_, 5000);
    }
    ~SqliteRows() override { sqlite3_close(db_); }
    std::vector<Row> all() override {
        std::vector<Row> out;
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_, "SELECT token, first_seen, last_seen FROM push_tokens ORDER BY token", -1,
                                     &stmt, nullptr),
                  SQLITE_OK);
        // stmt stays null when the prepare fails, which skips the loop, and finalizing null does
        // nothing. The token is copied into the Row before the next step, which invalidates the
        // column's text.
        while (stmt && sqlite3_step(stmt) == SQLITE_ROW)
            out.push_back({reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), sqlite3_column_int64(stmt, 1),
                           sqlite3_column_int64(stmt, 2)});
        sqlite3_finalize(stmt);
        return out;
    }
    void exec(const std::string& sql) override {
        // Filled by SQLite on an error only, and then owned by the caller; freeing the null of a
        // successful call does nothing.
        char* message = nullptr;
        EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << message;
        sqlite3_free(message);
    }

private:
    sqlite3* db_ = nullptr;
};

class PostgresRows final : public Rows {
public:
    explicit PostgresRows(const std::string& address) : conn_(PQconnectdb(address.c_str())) {
        // A failed connection still yields an object that carries the error text, and it has to go
        // to PQfinish like a working one.
        EXPECT_EQ(PQstatus(conn_), CONNECTION_OK) << PQerrorMessage(conn_);
    }
    ~PostgresRows() override { PQfinish(conn_); }
    std::vector<Row> all() override {
        std::vector<Row> out;
        // The "C" collation sorts by bytes, as SQLite does by default, so both stores list the
        // same tokens in the same order whatever the database's locale.
        PGresult* r =
            PQexec(conn_, "SELECT token, first_seen, last_seen FROM push_tokens ORDER BY token COLLATE \"C\"");
        EXPECT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << PQerrorMessage(conn_);
        // A failed query has 0 tuples, so the loop is skipped. Values arrive as text owned by the
        // result and are copied or parsed before PQclear frees them.
        for (int i = 0; i < PQntuples(r); ++i)
            out.push_back({PQgetvalue(r, i, 0), std::stoll(PQgetvalue(r, i, 1)), std::stoll(PQgetvalue(r, i, 2))});
        PQclear(r);
        return out;
    }
    void exec(const std::string& sql) override {
        PGresult* r = PQexec(conn_, sql.c_str());
        // This status means a statement that returns no rows; a SELECT would come back as
        // PGRES_TUPLES_OK and fail here.
        EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQerrorMessage(conn_);
        PQclear(r);
    }

private:
    PGconn* conn_;
};

enum class Store { Sqlite, Postgres };

std::int64_t nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The server on a fresh database of the store under test.
class TokenStoreTest : public ServerTest, public ::testing::WithParamInterface<Store> {
protected:
    // The base SetUp already starts the server on the SQLite path in db_, which is all that store
    // needs. For PostgreSQL a database is created for the test and the server is started again on
    // its address.
    void SetUp() override {
        ServerTest::SetUp();
        if (GetParam() == Store::Postgres) {
            std::string whyNot;
            bool missing = false;
            auto* postgres = quellaro::test::PostgresServer::shared(whyNot, missing);
            // Only missing PostgreSQL programs skip the test; a server that is installed but
            // doesn't start fails it on the next line.
            if (missing) GTEST_SKIP() << whyNot;
            ASSERT_NE(postgres, nullptr) << whyNot;
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            // Each test gets a database named after itself: "TokensSurviveARestart/Postgres"
            // becomes "t_tokenssurvivearestart_postgres". The name goes unquoted into CREATE
            // DATABASE, so other characters turn into underscores. It is lowered because
            // PostgreSQL folds unquoted names to lower case, while the name in the address keeps
            // its capitals and would not match. PostgreSQL cuts names at 63 bytes by default, so
            // long test names can collide.
            std::string name = std::string("t_") + info->name();
            for (char& c : name)
                if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
            address_ = postgres->createDatabase(name);
            ASSERT_FALSE(address_.empty()) << "can't create database " << name;
            // db_ is a path that now holds a connection address; startServer passes its text on as
            // --db.
            db_ = address_;
            startServer();
        }
    }

    // Opens the connection on first use and keeps it for the rest of the test. Call it after the
    // server has started, since the server's table is what it reads.
    Rows& rows() {
        if (!rows_) {
            if (GetParam() == Store::Postgres) {
                rows_ = std::make_unique<PostgresRows>(address_);
            } else {
                rows_ = std::make_unique<SqliteRows>(db_);
            }
        }
        return *rows_;
    }

    // Takes the server as an argument so that a test can also talk to a second instance. dump()
    // escapes quotes and control characters, so any valid UTF-8 token gets through as JSON.
    static httplib::Result addTokenTo(const ServerProcess& server, const std::string& token) {
        httplib::Client cli("127.0.0.1", server.port());
        cli.set_read_timeout(10);
        return cli.Post(kScript, codec::makeFormBody("addPushtoken", nlohmann::json{{"pushtoken", token}}.dump()),
                        "application/x-www-form-urlencoded");
    }

    void addToken(const std::string& token) {
        const auto res = addTokenTo(*server_, token);
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200) << res->body;
    }

    std::string address_;
    std::unique_ptr<Rows> rows_;
};

TEST_P(TokenStoreTest, SameTokenTwiceKeepsFirstSeenAndMovesLastSeen) {
    const std::int64_t before = nowSeconds();
    addToken("device-token-1");
    auto stored = rows().all();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_GE(stored[0].firstSeen, before);
    // A new row takes one moment for both columns.
    EXPECT_EQ(stored[0].firstSeen, stored[0].lastSeen);

    // Pretend the token was first and last seen long ago, then see it again.
    rows().exec("UPDATE push_tokens SET first_seen = 1000, last_seen = 2000");
    // Both calls may fall into the same second, where a moved last_seen would look unchanged.
    // Starting from 2000 makes the move visible, and 1000 shows that first_seen was left alone.
    addToken("device-token-1");
    stored = rows().all();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].token, "device-token-1");
    EXPECT_EQ(stored[0].firstSeen, 1000);
    EXPECT_GE(stored[0].lastSeen, before);
    EXPECT_LE(stored[0].lastSeen, nowSeconds());
}

TEST_P(TokenStoreTest, HostileTokensAreStoredAsPlainText) {
    // The texts try a quote that ends the literal, both kinds of quotes, the placeholder styles of
    // the two databases, and characters of two and three bytes.
    const std::string hostile[] = {"x'); DROP TABLE push_tokens; --", "quote ' and \" both", "$1 $2 ?1 :name",
                                   "unicode \xc3\xa9\xe2\x82\xac"};
    for (const auto& token : hostile) addToken(token);
    const auto stored = rows().all();
    // Four rows show that the table is still there and that no two tokens were merged.
    ASSERT_EQ(stored.size(), 4u);
    for (const auto& token : hostile)
        EXPECT_NE(std::find_if(stored.begin(), stored.end(), [&](const Row& r) { return r.token == token; }),
                  stored.end())
            << token;
    // A NUL would be cut short or refused by a database: the token is refused whole, not stored in part.
    const auto res = addTokenTo(*server_, std::string("before\0after", 12));
    // The length 12 = 6 + 1 + 5 keeps the NUL and what follows it in the token; without it the
    // string would end at "before".
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400);
    EXPECT_EQ(res->body, "pushtoken holds a NUL character");
    EXPECT_EQ(rows().all().size(), 4u);
}

TEST_P(TokenStoreTest, TokensSurviveARestart) {
    addToken("kept");
    // db_ is unchanged, so the new process opens the database of the one it replaces. The second
    // token shows that it can still write there.
    startServer();
    addToken("second");
    EXPECT_EQ(rows().all().size(), 2u);
}

TEST_P(TokenStoreTest, TwoInstancesOnOneDatabaseSeeEachOthersTokens) {
    // Runs beside server_ on the same content and database but on a port of its own. As a local it
    // is gone before TearDown stops the first server.
    ServerProcess other(
        {"--listen", "127.0.0.1:0", "--content", content_.string(), "--db", db_.string(), "--threads", "1"});
    ASSERT_TRUE(other.started()) << other.log();
    addToken("from-first");
    const auto res = addTokenTo(other, "from-second");
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200) << res->body;
    ASSERT_TRUE(addTokenTo(other, "from-first"));  // the same device through the other instance
    for (const int port : {server_->port(), other.port()}) {
        httplib::Client cli("127.0.0.1", port);
        const auto page = cli.Get("/metrics");
        ASSERT_TRUE(page);
        // The first instance took one token and the other two, yet both must report 2: the count
        // has to come from the shared database, not from what a process has seen. The line breaks
        // in the searched text make it match a whole line, so 20 would not pass.
        EXPECT_NE(page->body.find("\nquellaro_push_tokens 2\n"), std::string::npos) << page->body;
    }
    EXPECT_EQ(rows().all().size(), 2u);
}

// The suffix becomes part of the test name, and so of the database name built in SetUp.
INSTANTIATE_TEST_SUITE_P(Stores, TokenStoreTest, ::testing::Values(Store::Sqlite, Store::Postgres),
                         [](const auto& p) { return p.param == Store::Sqlite ? "Sqlite" : "Postgres"; });

using SqliteTokenStoreTest = ServerTest;

TEST_F(SqliteTokenStoreTest, DatabaseAndItsFolderAreCreatedInWalMode) {
    // SetUp only names the path data/nested/tokens.sqlite; it creates neither folder, so the
    // server must have made them.
    ASSERT_TRUE(std::filesystem::exists(db_));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(db_.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

using PostgresAddressTest = ServerTest;

TEST_F(PostgresAddressTest, UnreachableDatabaseLeavesTheServerAliveButNotReady) {
    std::string whyNot;
    bool missing = false;
    auto* postgres = quellaro::test::PostgresServer::shared(whyNot, missing);
    if (missing) GTEST_SKIP() << whyNot;
    ASSERT_NE(postgres, nullptr) << whyNot;
    // Replaces the SQLite path of the base SetUp, so the restarted server finds no database at
    // all.
    db_ = postgres->deadAddress();
    startServer();
    auto cli = client();
    EXPECT_EQ(cli.Get("/healthz")->status, 200);
    const auto ready = cli.Get("/readyz");
    ASSERT_TRUE(ready);
    // /healthz tells that the process is alive and /readyz that its database answers, so the two
    // must differ here.
    EXPECT_EQ(ready->status, 503);
    EXPECT_EQ(ready->body, "the database is not reachable");
    const auto res = post(codec::makeFormBody("addPushtoken", R"({"pushtoken": "lost"})"));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 500);
    // Everything that doesn't need the database goes on.
    EXPECT_EQ(post(codec::makeFormBody("get_app_info", "{}"))->status, 200);
    const auto page = cli.Get("/metrics");
    ASSERT_TRUE(page);
    EXPECT_NE(page->body.find("\nquellaro_database_up 0\n"), std::string::npos) << page->body;
    // The count has to be absent, not 0, which would read as an empty table.
    EXPECT_EQ(page->body.find("quellaro_push_tokens "), std::string::npos) << page->body;
    // Said once, without the address's secrets.
    EXPECT_NE(server_->log().find("can't be used"), std::string::npos) << server_->log();
}

TEST(PostgresAddress, MalformedAddressIsAUsageError) {
    servertest::TempDir dir;
    std::filesystem::create_directories(dir.path() / "content");
    // The bracket of "[::1" is never closed, so the address fails on its form alone and no
    // PostgreSQL is needed for this test.
    ServerProcess process({"--listen", "127.0.0.1:0", "--content", (dir.path() / "content").string(), "--db",
                           "postgresql://user:secret@[::1/db"});
    EXPECT_FALSE(process.started());
    EXPECT_EQ(process.stop(0), 2);
    EXPECT_NE(process.log().find("PostgreSQL address is malformed"), std::string::npos) << process.log();
    // "secret" is the password in the address, so a log that quotes the address in full fails
    // here.
    EXPECT_EQ(process.log().find("secret"), std::string::npos) << process.log();
}

}  // namespace
}  // namespace servertest
