#pragma once
// The HTTP side: routes, limits, keep-alive, the per-request log line.
#include <memory>
#include <string>

#include "server/content_files.h"
#include "server/script_handler.h"

namespace httplib {
class Server;
}

namespace server {

// Largest request body read; longer ones are answered 413.
inline constexpr std::size_t kMaxBodyBytes = 64 * 1024;

class HttpServer {
 public:
  HttpServer(const ContentFolder& content, const ScriptHandler& script, int threads);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds host:port (port 0 picks one). Returns the bound port, or -1.
  [[nodiscard]] int bind(const std::string& host, int port);
  // Serves until stop(); false when the listener failed.
  bool run();
  // Safe from any thread once running(); run() returns soon after.
  void stop();
  [[nodiscard]] bool running() const;

 private:
  void addRoutes();

  const ContentFolder& content_;
  const ScriptHandler& script_;
  std::unique_ptr<httplib::Server> http_;
  int listenSocket_ = -1;
};

}  // namespace server
