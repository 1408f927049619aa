// Requests on a plain socket: the forms an HTTP library would never send, each answered
// as it should be.
#include "codec/form_body.h"
#include "tests/server/raw_client.h"
#include "tests/server/server_process.h"

namespace servertest {
namespace {

using HttpRequestsTest = ServerTest;

// Passed to every wait for an answer or a close in these tests, so a server that stays silent
// fails an assertion instead of hanging the run.
constexpr Ms kAnswerTime{3000};

// Asks once on a new connection; the first answer.
std::optional<RawAnswer> ask(int port, std::string_view request) {
  RawConnection connection(port);
  // A failed connect or send gives the same nullopt as an answer that never came, so callers must
  // assert on the result before they dereference it. The connection is local and ends with the
  // call; tests that need several answers from one socket hold their own RawConnection.
  if (!connection.connected() || !connection.send(request)) return std::nullopt;
  return connection.readAnswer(kAnswerTime);
}

// The gzip bytes need the s suffix: they contain zero bytes, and a std::string built from a plain
// char pointer would stop at the first one, keeping only 3 bytes.
TEST_F(HttpRequestsTest, CompressedBodiesAreRefusedWith415) {
  using namespace std::string_literals;
  // gzip of "getBonusChestTime=01W%3D", a command the server would answer once inflated.
  const std::string gzipped =
      "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\x4b\x4f\x2d\x71\xca\xcf\x2b\x2d\x76\xce\x48\x2d"
      "\x2e\x09\xc9\xcc\x4d\xb5\x35\x30\x0c\x57\x35\x76\x01\x00\x09\x27\x11\x09\x18\x00\x00\x00"s;
  const std::string plain = codec::makeFormBody("getBonusChestTime", "[]");
  // Ties the fixed gzip bytes to what the encoder produces now. If makeFormBody wrote this command
  // differently, the compressed and plain cases would no longer carry the same request, so the
  // test stops here.
  ASSERT_EQ(plain, "getBonusChestTime=01W%3D");
  struct Case {
    std::string encoding;
    std::string body;
    int status;
  };
  // The same gzip bytes go out under every refused name, so the expected status follows the
  // header. One coding besides identity is enough to refuse a list, and identity must match in
  // either letter case.
  const Case cases[] = {
      {"gzip", gzipped, 415},          {"x-gzip", gzipped, 415},
      {"deflate", gzipped, 415},       {"br", gzipped, 415},
      {"identity, gzip", gzipped, 415}, {"identity", plain, 200},
      {"IDENTITY", plain, 200},
  };
  for (const Case& c : cases) {
    const auto answer =
        ask(server_->port(), scriptRequest(c.body, "Content-Encoding: " + c.encoding + "\r\n"));
    ASSERT_TRUE(answer) << c.encoding;
    EXPECT_EQ(answer->status, c.status) << c.encoding;
    if (c.status == 415) {
      EXPECT_EQ(answer->body, "compressed request bodies are not accepted") << c.encoding;
      EXPECT_EQ(answer->header("Connection"), "close") << c.encoding;
    }
  }
}

TEST_F(HttpRequestsTest, BadContentLengthsAre400NotSilence) {
  const std::string body = codec::makeFormBody("getBonusChestTime", "[]");
  // The body is the 24 characters of "getBonusChestTime=01W%3D", so n is "24" and the 5 used below
  // always disagrees with it.
  const std::string n = std::to_string(body.size());
  struct Case {
    std::string headers;
    int status;
  };
  // The differing pair comes in both orders, so a server that simply takes the first or the last
  // value fails one of them. The twenty-one digit number is 10^20, beyond an unsigned 64-bit
  // integer (about 1.8 * 10^19), and 0x10 would read as 0 to a parser that stops at the first
  // non-digit.
  const Case cases[] = {
      {"Content-Length: " + n + "\r\nContent-Length: 5\r\n", 400},  // two that differ
      {"Content-Length: 5\r\nContent-Length: " + n + "\r\n", 400},
      {"Content-Length: " + n + ", 5\r\n", 400},
      {"Content-Length: -1\r\n", 400},
      {"Content-Length: 100000000000000000000\r\n", 400},
      {"Content-Length: 0x10\r\n", 400},
      {"Content-Length: " + n + "\r\nTransfer-Encoding: chunked\r\n", 400},
      {"Content-Length: " + n + "\r\nContent-Length: " + n + "\r\n", 200},  // the same twice
  };
  for (const Case& c : cases) {
    // Each headers string ends its own lines, so the single line break added after it is the blank
    // line that closes the head.
    const auto answer = ask(server_->port(), "POST /slots/slotscript_102.php HTTP/1.1\r\nHost: x\r\n" +
                                                 c.headers + "\r\n" + body);
    ASSERT_TRUE(answer) << c.headers;
    EXPECT_EQ(answer->status, c.status) << c.headers;
    if (c.status == 400) {
      EXPECT_EQ(answer->body, "bad request") << c.headers;
    }
  }
}

TEST_F(HttpRequestsTest, RequestsPipelinedInOnePacketAreAllAnswered) {
  RawConnection connection(server_->port());
  // All three requests leave in one send, before any answer is read. Only the last asks for a
  // close, so the first two must leave the connection open, and the answers must come back in the
  // order of the requests.
  ASSERT_TRUE(connection.send("GET /slots/Icon.png HTTP/1.1\r\nHost: x\r\n\r\n" +
                              scriptRequest(codec::makeFormBody("getBonusChestTime", "[]")) +
                              "GET /slots/alert/news.png HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
  const auto icon = connection.readAnswer(kAnswerTime);
  const auto chest = connection.readAnswer(kAnswerTime);
  const auto news = connection.readAnswer(kAnswerTime);
  ASSERT_TRUE(icon && chest && news);
  EXPECT_EQ(icon->body, readFile(content_ / "Icon.png"));
  EXPECT_EQ(chest->status, 200);
  EXPECT_EQ(chest->body.find_first_not_of("0123456789"), std::string::npos) << chest->body;
  EXPECT_EQ(news->body, readFile(content_ / "alert" / "news.png"));
  // Holds only because the last request carried "Connection: close"; without it the server could
  // keep the connection open for more requests.
  EXPECT_TRUE(connection.waitClosed(kAnswerTime));
}

TEST_F(HttpRequestsTest, RangesAndHeadOfFiles) {
  const std::string file = readFile(content_ / "worlds" / "Europe.zip");
  const std::string size = std::to_string(file.size());
  struct Case {
    std::string request;
    int status;
    std::string body;
    std::string contentRange;
  };
  const Case cases[] = {
      {"GET /slots/worlds/Europe.zip HTTP/1.1\r\nRange: bytes=0-3\r\n", 206, file.substr(0, 4),
       "bytes 0-3/" + size},
      {"GET /slots/worlds/Europe.zip HTTP/1.1\r\nRange: bytes=-7\r\n", 206,
       file.substr(file.size() - 7), "bytes " + std::to_string(file.size() - 7) + "-" +
                                         std::to_string(file.size() - 1) + "/" + size},
      {"GET /slots/worlds/Europe.zip HTTP/1.1\r\nRange: bytes=4-\r\n", 206, file.substr(4),
       "bytes 4-" + std::to_string(file.size() - 1) + "/" + size},
      {"GET /slots/worlds/Europe.zip HTTP/1.1\r\nRange: bytes=999-\r\n", 416, "request refused",
       "bytes */" + size},
      {"GET /slots/worlds/Europe.zip HTTP/1.1\r\nRange: lines=1-2\r\n", 200, file, ""},
  };
  for (const Case& c : cases) {
    // The cases stop after their Range line; the Host line and the blank line added here complete
    // the head.
    const auto answer = ask(server_->port(), c.request + "Host: x\r\n\r\n");
    ASSERT_TRUE(answer) << c.request;
    EXPECT_EQ(answer->status, c.status) << c.request;
    EXPECT_EQ(answer->body, c.body) << c.request;
    EXPECT_EQ(answer->header("Content-Range"), c.contentRange) << c.request;
  }
  // HEAD: the head of the answer, no body.
  RawConnection connection(server_->port());
  ASSERT_TRUE(connection.send("HEAD /slots/worlds/Europe.zip HTTP/1.1\r\nHost: x\r\n\r\n"
                              "GET /slots/Icon.png HTTP/1.1\r\nHost: x\r\n\r\n"));
  // The true marks an answer to HEAD: its Content-Length gives the file's size although no body
  // follows. Had the server sent the body anyway, those bytes would stand in front of the icon's
  // answer and spoil the next read.
  const auto head = connection.readAnswer(kAnswerTime, true);
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status, 200);
  EXPECT_EQ(head->header("Content-Length"), size);
  EXPECT_EQ(head->body, "");
  const auto icon = connection.readAnswer(kAnswerTime);  // the next answer follows at once
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->body, readFile(content_ / "Icon.png"));
}

TEST_F(HttpRequestsTest, ExpectContinueGetsAnInterimAnswer) {
  const std::string body = codec::makeFormBody("getBonusChestTime", "[]");
  RawConnection connection(server_->port());
  // Only the head is sent here. The body is held back until the 100 has arrived, so a server that
  // waited for the body first would leave the first read without an answer.
  ASSERT_TRUE(connection.send("POST /slots/slotscript_102.php HTTP/1.1\r\nHost: x\r\n"
                              "Expect: 100-continue\r\nContent-Length: " +
                              std::to_string(body.size()) + "\r\n\r\n"));
  const auto interim = connection.readAnswer(kAnswerTime);
  ASSERT_TRUE(interim);
  EXPECT_EQ(interim->status, 100);
  ASSERT_TRUE(connection.send(body));
  const auto answer = connection.readAnswer(kAnswerTime);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
}

TEST_F(HttpRequestsTest, UnreadableRequestsGetTheirStatus) {
  struct Case {
    std::string request;
    int status;
  };
  // The same 9000 characters give 414 in the request target but 400 in a header line. The 413 case
  // sends no body at all, so the refusal has to come from the declared length of 70000 alone.
  const Case cases[] = {
      {"GET /slots/" + std::string(9000, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n", 414},
      {"GET /slots/Icon.png HTTP/1.1\r\nX-Long: " + std::string(9000, 'a') + "\r\n\r\n", 400},
      {"FROB /slots/Icon.png HTTP/1.1\r\nHost: x\r\n\r\n", 400},
      {"hello\r\n\r\n", 400},
      {"GET /slots/Icon.png HTTP/2.0\r\nHost: x\r\n\r\n", 400},
      {"GET /slots/Icon.png HTTP/1.1\nHost: x\n\n", 400},
      {"POST /slots/slotscript_102.php HTTP/1.1\r\nContent-Length: 70000\r\n\r\n", 413},
  };
  for (const Case& c : cases) {
    const auto answer = ask(server_->port(), c.request);
    // The first 40 characters are enough to tell the cases apart and keep the 9000-character ones
    // out of the failure message.
    ASSERT_TRUE(answer) << c.request.substr(0, 40);
    EXPECT_EQ(answer->status, c.status) << c.request.substr(0, 40);
  }
}

}  // namespace
}  // namespace servertest
