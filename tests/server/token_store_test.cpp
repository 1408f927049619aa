// Push tokens land in SQLite: one row per token, first_seen kept, last_seen moved.
#include <sqlite3.h>

#include <algorithm>

#include <chrono>

#include <nlohmann/json.hpp>

#include "codec/form_body.h"
#include "tests/server/server_process.h"

namespace servertest {
namespace {

struct Row {
  std::int64_t firstSeen;
  std::int64_t lastSeen;
};

class TokenStoreTest : public ServerTest {
 protected:
  void TearDown() override {
    if (db) sqlite3_close(db);
    ServerTest::TearDown();
  }

  void openDb() {
    ASSERT_EQ(sqlite3_open(db_.c_str(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 5000);
  }

  std::vector<std::pair<std::string, Row>> rows() {
    std::vector<std::pair<std::string, Row>> out;
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT token, first_seen, last_seen FROM push_tokens ORDER BY token",
                                 -1, &stmt, nullptr),
              SQLITE_OK);
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
      out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                       Row{sqlite3_column_int64(stmt, 1), sqlite3_column_int64(stmt, 2)});
    }
    sqlite3_finalize(stmt);
    return out;
  }

  void exec(const char* sql) {
    char* message = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK) << message;
  }

  void addToken(const std::string& token) {
    const auto res = post(codec::makeFormBody("addPushtoken", nlohmann::json{{"pushtoken", token}}.dump()));
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200) << res->body;
  }

  sqlite3* db = nullptr;
};

std::int64_t nowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

TEST_F(TokenStoreTest, DatabaseAndItsFolderAreCreatedInWalMode) {
  ASSERT_TRUE(std::filesystem::exists(db_));
  openDb();
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
  sqlite3_finalize(stmt);
}

TEST_F(TokenStoreTest, SameTokenTwiceKeepsFirstSeenAndMovesLastSeen) {
  const std::int64_t before = nowSeconds();
  addToken("device-token-1");
  openDb();
  auto stored = rows();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_GE(stored[0].second.firstSeen, before);
  EXPECT_EQ(stored[0].second.firstSeen, stored[0].second.lastSeen);

  // Pretend the token was first and last seen long ago, then see it again.
  exec("UPDATE push_tokens SET first_seen = 1000, last_seen = 2000");
  addToken("device-token-1");
  stored = rows();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].first, "device-token-1");
  EXPECT_EQ(stored[0].second.firstSeen, 1000);
  EXPECT_GE(stored[0].second.lastSeen, before);
  EXPECT_LE(stored[0].second.lastSeen, nowSeconds());
}

TEST_F(TokenStoreTest, HostileTokensAreStoredAsPlainText) {
  const std::string hostile[] = {"x'); DROP TABLE push_tokens; --", "quote ' and \" both",
                                 "unicode \xc3\xa9\xe2\x82\xac"};
  for (const auto& token : hostile) addToken(token);
  openDb();
  const auto stored = rows();
  ASSERT_EQ(stored.size(), 3u);
  std::vector<std::string> tokens;
  for (const auto& [token, row] : stored) tokens.push_back(token);
  for (const auto& token : hostile)
    EXPECT_NE(std::find(tokens.begin(), tokens.end(), token), tokens.end()) << token;
}

TEST_F(TokenStoreTest, TokensSurviveARestart) {
  addToken("kept");
  startServer();
  addToken("second");
  openDb();
  EXPECT_EQ(rows().size(), 2u);
}

}  // namespace
}  // namespace servertest
