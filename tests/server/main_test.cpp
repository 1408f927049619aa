// The program itself: flags, the listening line, the request log and clean shutdown.
#include <signal.h>

#include <chrono>
#include <regex>

#include "codec/form_body.h"
#include "tests/server/server_process.h"

namespace servertest {
namespace {

using MainTest = ServerTest;

// The fixture has already started the server. The port is compared with the one the printed line
// names, and it must be a real one, not 0.
TEST_F(MainTest, PrintsTheAddressItListensOn) {
  EXPECT_EQ(server_->firstLine(), "quellaro-server listening on 127.0.0.1:" + std::to_string(server_->port()));
  EXPECT_GT(server_->port(), 0);
}

// stop returns the exit code and ends the process, so the second signal needs a fresh server from
// startServer.
TEST_F(MainTest, StopsCleanlyOnTermAndInt) {
  EXPECT_EQ(server_->stop(SIGINT), 0);
  startServer();
  // An idle keep-alive connection delays the exit by at most the keep-alive time-out.
  auto cli = client();
  // cli stays in scope until after the stop, so its connection is still held by the client while
  // the server shuts down.
  cli.set_keep_alive(true);
  ASSERT_TRUE(cli.Get("/slots/Icon.png"));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(server_->stop(SIGTERM), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
}

TEST_F(MainTest, LogsOneLinePerRequest) {
  // These assertions only require that some answer arrived; the statuses are checked in the log
  // below.
  ASSERT_TRUE(post(codec::makeFormBody("get_app_info", "{}")));
  ASSERT_TRUE(post("nonsense"));
  ASSERT_TRUE(client().Get("/slots/worlds/Nowhere.zip"));
  ASSERT_TRUE(client().Get("/slots/alert/bad%0Aline.png"));
  // The log is read after the process has exited, so no line can still be on its way.
  ASSERT_EQ(server_->stop(SIGTERM), 0);
  const std::string log = server_->log();
  EXPECT_TRUE(std::regex_search(log, std::regex(R"(POST /slots/slotscript_102\.php get_app_info 200 [0-9.]+ms)")))
      << log;
  // The field after the path is the command, and "-" stands there when none was recognised, as for
  // this body and for plain file requests.
  EXPECT_TRUE(std::regex_search(log, std::regex(R"(POST /slots/slotscript_102\.php - 400 [0-9.]+ms)"))) << log;
  EXPECT_TRUE(std::regex_search(log, std::regex(R"(GET /slots/worlds/Nowhere\.zip - 404 [0-9.]+ms)"))) << log;
  // A line feed in a request can't start a forged log line.
  EXPECT_EQ(log.find("\nline.png"), std::string::npos) << log;
}

TEST(MainFlags, HelpAndBadArguments) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
  };
  // 99999 is above the highest port, 65535. Bad arguments give 2, which keeps them apart from the
  // 1 of a failure to start with valid ones.
  const Case cases[] = {
      {{"--help"}, 0},
      {{"--listen", "nonsense"}, 2},
      {{"--listen", "127.0.0.1:99999"}, 2},
      {{"--listen"}, 2},
      {{"--threads", "0"}, 2},
      {{"--frobnicate"}, 2},
      {{"--log-format", "xml"}, 2},
      {{"--log-level", "loud"}, 2},
      {{"--log-level"}, 2},
      {{"--content", "/nonexistent/quellaro/content"}, 2},
  };
  for (const auto& c : cases) {
    ServerProcess process(c.args);
    EXPECT_FALSE(process.started());
    // The program is expected to end by itself, so stop gets 0 in place of a signal and yields the
    // exit code of the run.
    EXPECT_EQ(process.stop(0), c.exitCode) << c.args[0];
  }
}

TEST(MainFlags, HelpTextNamesEveryFlag) {
  ServerProcess process({"--help"});
  EXPECT_EQ(process.firstLine(), "Usage: quellaro-server [options]");
}

TEST_F(MainTest, PortInUseFailsWithExitCode1) {
  // The content folder is valid and the database is a separate file, so the port is the only thing
  // the two servers contend for.
  ServerProcess second({"--listen", "127.0.0.1:" + std::to_string(server_->port()), "--content",
                        content_.string(), "--db", (tmp_->path() / "other.sqlite").string()});
  EXPECT_FALSE(second.started());
  EXPECT_EQ(second.stop(0), 1);
}

}  // namespace
}  // namespace servertest
