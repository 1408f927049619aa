// Slow, idle and excess clients against the real server: deadlines that hold however the
// bytes trickle in, a connection cap that makes idle connections give way, an accept loop
// that waits when descriptors run out, and a stop that ends in time whatever the clients do.
#include <signal.h>

#include <chrono>
#include <thread>
#include <vector>

#include "codec/form_body.h"
#include "tests/server/raw_client.h"
#include "tests/server/server_process.h"

namespace servertest {
namespace {

using Clock = std::chrono::steady_clock;
using HttpLimitsTest = ServerTest;

const std::string kPartialHead = "GET /slots/Icon.png HTTP/1.1\r\nHost: x\r\nX-Drip: ";

std::string chestRequest() { return scriptRequest(codec::makeFormBody("getBonusChestTime", "[]")); }

// Drips one byte every stepMs until the server closes the connection or limit passes;
// how long it took, or nullopt when the server never closed it.
std::optional<Ms> dripUntilClosed(RawConnection& connection, Ms step, Ms limit) {
  const auto start = Clock::now();
  while (Clock::now() - start < limit) {
    if (connection.waitClosed(step)) return std::chrono::duration_cast<Ms>(Clock::now() - start);
    if (!connection.send("a")) return std::chrono::duration_cast<Ms>(Clock::now() - start);
  }
  return std::nullopt;
}

TEST_F(HttpLimitsTest, HeadDeadlineHoldsHoweverTheBytesTrickle) {
  startServer({}, {"--header-timeout-ms", "300"});
  RawConnection connection(server_->port());
  ASSERT_TRUE(connection.send(kPartialHead));
  // A byte every 50 ms would keep a per-read time-out from ever firing.
  const auto closedAfter = dripUntilClosed(connection, Ms(50), Ms(5000));
  ASSERT_TRUE(closedAfter) << "the server kept a dripping head open for 5 s";
  EXPECT_GE(closedAfter->count(), 250);
  EXPECT_EQ(connection.received().rfind("HTTP/1.1 408 Request Timeout\r\n", 0), 0u)
      << connection.received();
}

TEST_F(HttpLimitsTest, BodyBelowTheRateFloorIsCut) {
  startServer({}, {"--header-timeout-ms", "200", "--body-min-rate", "1000"});
  RawConnection connection(server_->port());
  // 200 bytes at 1000 bytes/s after 200 ms of grace: due within 400 ms.
  ASSERT_TRUE(connection.send(
      "POST /slots/slotscript_102.php HTTP/1.1\r\nHost: x\r\nContent-Length: 200\r\n\r\nget_app_info="));
  const auto closedAfter = dripUntilClosed(connection, Ms(50), Ms(5000));
  ASSERT_TRUE(closedAfter) << "the server kept a dripping body open for 5 s";
  EXPECT_GE(closedAfter->count(), 350);
  EXPECT_EQ(connection.received().rfind("HTTP/1.1 408", 0), 0u) << connection.received();
}

TEST_F(HttpLimitsTest, IdleConnectionsAreClosedAfterTheirTimeOuts) {
  startServer({}, {"--keep-alive-timeout-ms", "200", "--header-timeout-ms", "300"});
  RawConnection used(server_->port());
  RawConnection unused(server_->port());
  ASSERT_TRUE(used.send(chestRequest()));
  const auto answer = used.readAnswer(Ms(3000));
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->header("Keep-Alive"), "timeout=1");
  EXPECT_TRUE(used.waitClosed(Ms(3000)));
  EXPECT_TRUE(unused.waitClosed(Ms(3000)));
  EXPECT_EQ(used.received(), "");  // closed without a word
}

TEST_F(HttpLimitsTest, SlowlorisDoesNotShutOutOtherClients) {
  // One event loop, and more dripping connections than the old server had threads.
  startServer({}, {"--threads", "1"});
  std::vector<RawConnection> attackers;
  for (int i = 0; i < 150; ++i) {
    attackers.emplace_back(server_->port());
    ASSERT_TRUE(attackers.back().send(kPartialHead));
  }
  for (int i = 0; i < 10; ++i) {
    for (auto& attacker : attackers) attacker.send("a");
    RawConnection client(server_->port());
    ASSERT_TRUE(client.send(chestRequest()));
    const auto answer = client.readAnswer(Ms(2000));
    ASSERT_TRUE(answer) << "request " << i << " starved";
    EXPECT_EQ(answer->status, 200);
  }
}

TEST_F(HttpLimitsTest, StopEndsInTimeWhateverTheClientsDo) {
  // More than the socket buffers hold, so that its sending stalls.
  std::string big(16 * 1024 * 1024, 'z');
  writeFile(content_ / "worlds" / "Big.zip", big);
  startServer();
  std::vector<RawConnection> clients;
  for (int i = 0; i < 60; ++i) {  // dripping heads
    clients.emplace_back(server_->port());
    ASSERT_TRUE(clients.back().send(kPartialHead));
  }
  for (int i = 0; i < 10; ++i) {  // idle keep-alive
    clients.emplace_back(server_->port());
    ASSERT_TRUE(clients.back().send(chestRequest()));
    ASSERT_TRUE(clients.back().readAnswer(Ms(3000)));
  }
  // A download the client stops reading, and a body that never comes.
  clients.emplace_back(server_->port(), 4096);
  ASSERT_TRUE(clients.back().send("GET /slots/worlds/Big.zip HTTP/1.1\r\nHost: x\r\n\r\n"));
  clients.emplace_back(server_->port());
  ASSERT_TRUE(clients.back().send(
      "POST /slots/slotscript_102.php HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\nget"));
  ASSERT_TRUE(clients.front().waitClosed(Ms(100)) == false);  // all still open

  const auto start = Clock::now();
  EXPECT_EQ(server_->stop(SIGTERM), 0);
  const auto took = std::chrono::duration_cast<Ms>(Clock::now() - start);
  EXPECT_LT(took.count(), 2500);
  const std::string log = server_->log();
  EXPECT_NE(log.find("quellaro-server: stopped\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("exiting now"), std::string::npos) << "the stop ran past its 2 s:\n" << log;
}

TEST(HttpStartUp, StopSignalInTheFirstMillisecondsEndsCleanly) {
  TempDir tmp;
  writeFile(tmp.path() / "content" / "app_info.json", "{}");
  for (const int delayUs : {0, 200, 500, 1000, 2000, 3000, 5000, 8000, 13000, 21000, 34000}) {
    ServerProcess process({"--listen", "127.0.0.1:0", "--content", (tmp.path() / "content").string(),
                           "--db", (tmp.path() / "tokens.sqlite").string()},
                          {}, Launch{.waitForListening = false});
    // The moment of the signal is what is under test.
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
    const auto start = Clock::now();
    const auto code = process.stop(SIGTERM);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2)) << delayUs << " us";
    // Before main has blocked the signal, its default action ends the process: nothing
    // was open yet. From then on the server stops as it always does.
    if (code) {
      EXPECT_EQ(*code, 0) << delayUs << " us";
      EXPECT_NE(process.log().find("stopped"), std::string::npos) << delayUs << " us: " << process.log();
    } else {
      EXPECT_EQ(process.endSignal(), SIGTERM) << delayUs << " us";
    }
  }
}

TEST_F(HttpLimitsTest, AtTheCapIdleConnectionsGiveWayThenNewcomersGet503) {
  startServer({}, {"--threads", "1", "--max-connections", "3"});
  std::vector<RawConnection> idle;
  for (int i = 0; i < 3; ++i) {
    idle.emplace_back(server_->port());
    ASSERT_TRUE(idle.back().send(chestRequest()));
    ASSERT_TRUE(idle.back().readAnswer(Ms(3000)));
  }
  // Full of idle connections: the oldest makes room for a newcomer.
  RawConnection newcomer(server_->port());
  ASSERT_TRUE(newcomer.send(chestRequest()));
  const auto served = newcomer.readAnswer(Ms(3000));
  ASSERT_TRUE(served);
  EXPECT_EQ(served->status, 200);
  EXPECT_TRUE(idle[0].waitClosed(Ms(3000)));

  // Full of busy connections (each has its head read, as the interim answer shows).
  const std::string waitingHead =
      "POST /slots/slotscript_102.php HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\n"
      "Content-Length: 10\r\n\r\n";
  for (RawConnection* busy : {&idle[1], &idle[2], &newcomer}) {
    ASSERT_TRUE(busy->send(waitingHead));
    const auto interim = busy->readAnswer(Ms(3000));
    ASSERT_TRUE(interim);
    ASSERT_EQ(interim->status, 100);
  }
  RawConnection refused(server_->port());
  const auto answer = refused.readAnswer(Ms(3000));
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 503);
  EXPECT_EQ(answer->body, "too many connections");
  EXPECT_TRUE(refused.waitClosed(Ms(3000)));
  ASSERT_EQ(server_->stop(SIGTERM), 0);
  EXPECT_NE(server_->log().find("refused 1 connection with 503"), std::string::npos) << server_->log();
}

TEST_F(HttpLimitsTest, AcceptLoopWaitsWhenDescriptorsRunOut) {
  startServer({}, {"--threads", "1", "--max-connections", "1000"}, Launch{.maxOpenFiles = 48});
  std::vector<RawConnection> busy;
  for (int i = 0; i < 60; ++i) {
    busy.emplace_back(server_->port());
    ASSERT_TRUE(busy.back().send(kPartialHead));
  }
  // Bounded wait for the server to meet the limit.
  const auto until = Clock::now() + std::chrono::seconds(5);
  while (server_->log().find("can't accept connections") == std::string::npos && Clock::now() < until)
    busy.back().waitClosed(Ms(20));
  ASSERT_NE(server_->log().find("can't accept connections: Too many open files"), std::string::npos)
      << server_->log();
  // Connections wait in the listen queue; the loop must not spin on them.
  const double cpuBefore = server_->cpuSeconds();
  const auto wallBefore = Clock::now();
  busy.back().waitClosed(Ms(600));
  const double cpu = server_->cpuSeconds() - cpuBefore;
  const double wall = std::chrono::duration<double>(Clock::now() - wallBefore).count();
  EXPECT_LT(cpu, 0.3 * wall) << cpu << " s of CPU in " << wall << " s";
  // Once descriptors are free again, everyone is served.
  busy.clear();
  RawConnection client(server_->port());
  ASSERT_TRUE(client.send(chestRequest()));
  const auto answer = client.readAnswer(Ms(5000));
  ASSERT_TRUE(answer) << server_->log();
  EXPECT_EQ(answer->status, 200);
}

}  // namespace
}  // namespace servertest
