#pragma once
// The HTTP side: a few event loops that all accept on one listening socket and serve the
// connections they took, under one connection cap, and a clean stop.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/thread_pool.hpp>

#include "server/content_files.h"
#include "server/event_loop.h"
#include "server/http_limits.h"
#include "server/router.h"
#include "server/script_handler.h"

namespace server {

class HttpServer {
 public:
  // loops: event loops, each on a thread of its own. limits.maxConnections must be set. ops
  // answers the operator's routes and metrics (with a shard per loop) counts requests; either
  // may be null.
  HttpServer(const ContentFolder& content, const ScriptHandler& script, int loops,
             const HttpLimits& limits, const OpsRoutes* ops = nullptr, Metrics* metrics = nullptr);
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
  Router router_;
  boost::asio::thread_pool blocking_;
  ServerShared shared_;
  std::vector<std::unique_ptr<EventLoop>> loops_;
  // Only binds; the loops accept on duplicates of its socket.
  boost::asio::io_context bindContext_;
  boost::asio::ip::tcp::acceptor listener_{bindContext_};

  mutable std::mutex mutex_;
  bool stopRequested_ = false;
  bool running_ = false;
};

}  // namespace server
