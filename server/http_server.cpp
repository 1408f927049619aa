#include "server/http_server.h"

#include <algorithm>

namespace server {
namespace asio = boost::asio;
using boost::system::error_code;
using asio::ip::tcp;

namespace {

constexpr int kListenBacklog = 4096;

}  // namespace

HttpServer::HttpServer(const ContentFolder& content, const ScriptHandler& script, int loops,
                       const HttpLimits& limits, const OpsRoutes* ops, Metrics* metrics)
    : router_(content, script, ops),
      blocking_(2),
      shared_{router_, limits, blocking_, metrics, {}, {}, {}, {}, {}} {
  for (int i = 0; i < std::max(1, loops); ++i) {
    loops_.push_back(std::make_unique<EventLoop>(shared_, i));
    shared_.loops.push_back(loops_.back().get());
  }
}

HttpServer::~HttpServer() {
  stop();
  for (auto& loop : loops_) loop->join();
  blocking_.join();
}

int HttpServer::bind(const std::string& host, int port) {
  error_code ec;
  const auto address = asio::ip::make_address(host, ec);
  if (ec) return -1;
  const tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
  listener_.open(endpoint.protocol(), ec);
  // SO_REUSEADDR only, never SO_REUSEPORT: a second instance must not silently share a
  // port that is already taken.
  if (!ec) listener_.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) listener_.bind(endpoint, ec);
  if (!ec) listener_.listen(kListenBacklog, ec);
  for (auto& loop : loops_)
    if (!ec && !loop->listenOn(listener_.native_handle())) ec = asio::error::no_descriptors;
  if (ec) {
    listener_.close(ec);
    return -1;
  }
  return listener_.local_endpoint(ec).port();
}

bool HttpServer::run() {
  {
    std::lock_guard lock(mutex_);
    if (stopRequested_) return true;
    if (!listener_.is_open()) return false;
    running_ = true;
    for (auto& loop : loops_) loop->start();
  }
  for (auto& loop : loops_) loop->join();
  // Answers that were waiting on storage hold connections of the loops.
  blocking_.join();
  std::lock_guard lock(mutex_);
  running_ = false;
  return true;
}

void HttpServer::stop() {
  std::lock_guard lock(mutex_);
  if (stopRequested_) return;
  stopRequested_ = true;
  if (!running_) return;
  // Each loop closes its duplicate of the listening socket; the original stays open (and
  // unserved) until the server goes, so the port is never free while it stops.
  for (auto& loop : loops_) loop->requestStop();
}

bool HttpServer::running() const {
  std::lock_guard lock(mutex_);
  return running_;
}

}  // namespace server
