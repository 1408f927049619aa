// The request script against the running server: decoding, each command, refused bodies.
#include <cctype>
#include <chrono>

#include <nlohmann/json.hpp>

#include "codec/b64hash.h"
#include "codec/form_body.h"
#include "codec/url.h"
#include "tests/server/server_process.h"

namespace servertest {
namespace {

// Whole seconds since the epoch with the fraction cut off, so two readings around a request
// bracket a served time of the same precision.
std::int64_t nowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

using ScriptTest = ServerTest;

// The body is put together by hand from b64hash and urlEscape, which pins the wire format without
// relying on makeFormBody.
TEST_F(ScriptTest, AppInfoAnswersTheFileAsIs) {
  // Exactly the body the game sends.
  const auto res = post("get_app_info=" + codec::urlEscape(codec::b64hash(R"({"os":"Android"})")));
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->body, appInfoText_);
  EXPECT_EQ(res->get_header_value("Content-Type"), "application/json");
  EXPECT_EQ(res->get_header_value("Content-Length"), std::to_string(appInfoText_.size()));
}

TEST_F(ScriptTest, AppInfoAcceptsEveryFormOfTheFields) {
  // An empty array passes as well as an object; a bare number such as 42 is refused in
  // RefusedBodiesGetA400WithTheirReason.
  for (const char* fields : {R"({"os":"iPhone OS"})", "{}", "[]"}) {
    const auto res = post(codec::makeFormBody("get_app_info", fields));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200) << fields;
    EXPECT_EQ(res->body, appInfoText_) << fields;
  }
}

TEST_F(ScriptTest, PayloadEscapedByAnotherClientIsDecodedToo) {
  // "=", "+" and "/" left as they are, and lower-case hex: the base64 text survives.
  const std::string fields = R"({"os":"Android","pad":">>>?"})";
  const std::string hashed = codec::b64hash(fields);
  // These two checks guard the test's own input: without a "+" or "/" and a trailing "=" in the
  // text, the unescaped payload would prove nothing.
  ASSERT_NE(hashed.find_first_of("+/"), std::string::npos);
  ASSERT_EQ(hashed.back(), '=');
  std::string lower = codec::urlEscape(hashed);
  // Only the two hex digits after a "%" are lowered, so "%2B" becomes "%2b". The base64 letters
  // around them must keep their case, since case carries data there. The bound i + 2 < size keeps
  // both digits inside the string.
  for (std::size_t i = 0; i + 2 < lower.size(); ++i) {
    if (lower[i] != '%') continue;
    for (std::size_t k = i + 1; k <= i + 2; ++k)
      lower[k] = static_cast<char>(std::tolower(static_cast<unsigned char>(lower[k])));
  }
  // A decoder that read "+" as a space, as form decoding commonly does, would spoil the first
  // payload.
  for (const std::string& payload : {hashed, lower}) {
    const auto res = post("get_app_info=" + payload);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200) << payload << ": " << res->body;
  }
}

TEST_F(ScriptTest, BonusChestTimeIsTheSystemClockInWholeSeconds) {
  // The clock is read on both sides of the request, so the test holds when a second ticks over in
  // between: with 100 before and 101 after, both 100 and 101 pass.
  const std::int64_t before = nowSeconds();
  const auto res = post(codec::makeFormBody("getBonusChestTime", "[]"));
  const std::int64_t after = nowSeconds();
  ASSERT_TRUE(res);
  ASSERT_EQ(res->status, 200);
  ASSERT_FALSE(res->body.empty());
  // Checked on the text because stoll alone would let leading blanks, a sign or trailing
  // characters through.
  EXPECT_EQ(res->body.find_first_not_of("0123456789"), std::string::npos) << res->body;
  const std::int64_t served = std::stoll(res->body);
  EXPECT_GE(served, before);
  EXPECT_LE(served, after);
}

TEST_F(ScriptTest, PushTokenAnswersOk) {
  const auto res = post(codec::makeFormBody("addPushtoken", R"({"pushtoken":"abc123"})"));
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->body, "ok");
}

TEST_F(ScriptTest, RefusedBodiesGetA400WithTheirReason) {
  struct Case {
    std::string body;
    int status;
    std::string reason;
  };
  // 70 * 1024 = 71680 bytes, and 71693 with the "get_app_info=" in front, so the body is clearly
  // over the limit of 65536.
  const std::string big(70 * 1024, 'a');
  // Nearly all cases share status 400, so the exact reason text is what shows which check refused
  // the body. A new case should be sound up to the check it aims at, or an earlier one may answer
  // instead.
  const Case cases[] = {
      {"get_app_info", 400, "body is not of the form command=payload"},
      {"", 400, "body is not of the form command=payload"},
      {codec::makeFormBody("dropTables", "{}"), 400, "unknown command"},
      {codec::makeFormBody("", "{}"), 400, "unknown command"},
      {"get_app_info=" + codec::urlEscape(R"({"os":"Android"})"), 400, "payload is not base64"},
      {"get_app_info=abc%4", 400, "payload has a malformed percent escape"},
      {"get_app_info=abc%zz", 400, "payload has a malformed percent escape"},
      {"get_app_info=", 400, "payload is empty"},
      {codec::makeFormBody("get_app_info", "not json"), 400, "payload is not JSON"},
      {codec::makeFormBody("get_app_info", "{\"os\":"), 400, "payload is not JSON"},
      {codec::makeFormBody("get_app_info", "42"), 400, "payload is not a JSON object"},
      {codec::makeFormBody("addPushtoken", "{}"), 400, "pushtoken is missing or not a text"},
      {codec::makeFormBody("addPushtoken", R"({"pushtoken":7})"), 400,
       "pushtoken is missing or not a text"},
      {codec::makeFormBody("addPushtoken", R"({"pushtoken":""})"), 400, "pushtoken is empty"},
      {codec::makeFormBody("addPushtoken", "{\"pushtoken\":\"" + std::string(5000, 't') + "\"}"),
       400, "pushtoken is too long"},
      {"get_app_info=" + big, 413, "request body over 65536 bytes"},
  };
  for (const auto& c : cases) {
    // The plain content type: the body limit under test is the server's own, not the
    // smaller one the HTTP library applies to form bodies.
    const auto res = client().Post(kScript, c.body, "text/plain");
    // The cut to 80 characters keeps the oversized body out of the failure message.
    ASSERT_TRUE(res) << c.body.substr(0, 80);
    EXPECT_EQ(res->status, c.status) << c.body.substr(0, 80);
    EXPECT_EQ(res->body, c.reason) << c.body.substr(0, 80);
  }
  // The server is still serving afterwards.
  const auto res = post(codec::makeFormBody("get_app_info", "{}"));
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
}

TEST_F(ScriptTest, OversizedFormBodyIsRefusedToo) {
  // Sent with the form content type, where the HTTP library's smaller limit applies. The wording
  // is therefore left open, and only the status and a non-empty text are required.
  const auto res = post("get_app_info=" + std::string(70 * 1024, 'a'));
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 413);
  EXPECT_FALSE(res->body.empty());
}

TEST_F(ScriptTest, LargeAppInfoArrivesWhole) {
  nlohmann::json record = {{"version", 9}, {"rubies_required", nlohmann::json::array()}};
  // The numbers run up to 29999 * 37 = 1109963 and with their commas make about 210 KB.
  for (int i = 0; i < 30000; ++i) record["rubies_required"].push_back(i * 37);
  appInfoText_ = record.dump();
  ASSERT_GT(appInfoText_.size(), 100000u);
  // The server is stopped before the file changes and started afterwards, so the test doesn't
  // depend on whether a running server would notice the new file.
  server_.reset();
  writeFile(content_ / "app_info.json", appInfoText_);
  startServer();
  for (int i = 0; i < 3; ++i) {
    const auto res = post(codec::makeFormBody("get_app_info", "{}"));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Length"), std::to_string(appInfoText_.size()));
    // A plain comparison instead of EXPECT_EQ, which would print both long texts on a mismatch.
    EXPECT_TRUE(res->body == appInfoText_);
  }
}

TEST_F(ScriptTest, AppInfoMissingAnswers503) {
  // The file is already gone when the new server starts. startServer requires that start to
  // succeed, so a missing app_info.json must cost only this command, not the whole server.
  server_.reset();
  std::filesystem::remove(content_ / "app_info.json");
  startServer();
  const auto res = post(codec::makeFormBody("get_app_info", "{}"));
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 503);
  EXPECT_EQ(res->body, "app info is not available");
}

TEST_F(ScriptTest, KeepAliveServesManyRequestsOnOneConnection) {
  // One client object is kept for the whole loop, because post() makes a new client, and with it a
  // new connection, for every call.
  auto cli = client();
  cli.set_keep_alive(true);
  const std::string body = codec::makeFormBody("getBonusChestTime", "{}");
  for (int i = 0; i < 50; ++i) {
    const auto res = cli.Post(kScript, body, "application/x-www-form-urlencoded");
    ASSERT_TRUE(res) << i;
    ASSERT_EQ(res->status, 200) << i;
  }
}

}  // namespace
}  // namespace servertest
