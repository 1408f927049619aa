#pragma once
// The HTTP side: a few event loops that share the connections, the accept loop with its
// connection cap, and a clean stop.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>

#include "server/content_files.h"
#include "server/event_loop.h"
#include "server/http_limits.h"
#include "server/router.h"
#include "server/script_handler.h"

namespace server {

class HttpServer {
 public:
  // loops: event loops, each on a thread of its own. limits.maxConnections must be set.
  HttpServer(const ContentFolder& content, const ScriptHandler& script, int loops,
             const HttpLimits& limits);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds host:port (port 0 picks one). Returns the bound port, or -1.
  [[nodiscard]] int bind(const std::string& host, int port);
  // Serves until stop(); false when it could not serve.
  bool run();
  // Safe from any thread at any time, before run() too (run() then returns at once).
  // Open connections close at once, answers being sent within the grace time.
  void stop();
  [[nodiscard]] bool running() const;

 private:
  void accept();
  void onAccepted(const boost::system::error_code& ec, boost::asio::ip::tcp::socket socket,
                  std::size_t loop);
  [[nodiscard]] std::size_t loopWithMostIdle() const;
  void logRefusal();
  void logAcceptTrouble(const boost::system::error_code& ec);

  Router router_;
  boost::asio::thread_pool blocking_;
  ServerShared shared_;
  std::vector<std::unique_ptr<EventLoop>> loops_;
  // On the first loop; declared after the loops so that they go first.
  boost::asio::ip::tcp::acceptor acceptor_;
  boost::asio::steady_timer backoff_;
  std::size_t nextLoop_ = 0;
  Clock::time_point lastRefusalLog_{};
  int refusalsUnlogged_ = 0;
  Clock::time_point lastTroubleLog_{};

  mutable std::mutex mutex_;
  bool stopRequested_ = false;
  bool running_ = false;
};

// Answers a connection that can't be taken: 503 with a one-line reason, then closes it.
void refuseConnection(boost::asio::ip::tcp::socket& socket);

}  // namespace server
