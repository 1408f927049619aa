#include "server/http_server.h"

#include <sys/socket.h>

#include <algorithm>

#include <boost/asio/post.hpp>

#include "server/http_connection.h"
#include "server/log.h"

namespace server {
namespace asio = boost::asio;
using boost::system::error_code;
using asio::ip::tcp;

namespace {

constexpr int kListenBacklog = 4096;
// After the accept loop runs out of file descriptors it waits this long before trying
// again (the pending connection would wake it at once, and burn a core, otherwise).
constexpr auto kAcceptBackoff = std::chrono::milliseconds(50);
// Idle connections closed on each loop when descriptors run out.
constexpr int kShedOnExhaustion = 4;

bool outOfDescriptors(const error_code& ec) {
  return ec == asio::error::no_descriptors || ec.value() == ENFILE ||
         ec == asio::error::no_buffer_space || ec == asio::error::no_memory;
}

}  // namespace

void refuseConnection(tcp::socket& socket) {
  static constexpr std::string_view kAnswer =
      "HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\nContent-Length: 20\r\n"
      "Content-Type: text/plain; charset=utf-8\r\nRetry-After: 1\r\n\r\ntoo many connections";
  const int fd = socket.native_handle();
  // What already arrived is read first, so that closing doesn't reset the connection
  // before the client has read the answer.
  char sink[4096];
  while (::recv(fd, sink, sizeof sink, MSG_DONTWAIT) > 0) {
  }
  (void)::send(fd, kAnswer.data(), kAnswer.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
  ::shutdown(fd, SHUT_WR);
  error_code ec;
  socket.close(ec);
}

HttpServer::HttpServer(const ContentFolder& content, const ScriptHandler& script, int loops,
                       const HttpLimits& limits)
    : router_(content, script),
      blocking_(2),
      shared_{router_, limits, blocking_, {}},
      loops_([&] {
        std::vector<std::unique_ptr<EventLoop>> made;
        for (int i = 0; i < std::max(1, loops); ++i)
          made.push_back(std::make_unique<EventLoop>(shared_, i));
        return made;
      }()),
      acceptor_(loops_.front()->context()),
      backoff_(loops_.front()->context()) {}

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
  acceptor_.open(endpoint.protocol(), ec);
  // SO_REUSEADDR only, never SO_REUSEPORT: a second instance must not silently share a
  // port that is already taken.
  if (!ec) acceptor_.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) acceptor_.bind(endpoint, ec);
  if (!ec) acceptor_.listen(kListenBacklog, ec);
  if (ec) {
    acceptor_.close(ec);
    return -1;
  }
  return acceptor_.local_endpoint(ec).port();
}

bool HttpServer::run() {
  {
    std::lock_guard lock(mutex_);
    if (stopRequested_) return true;
    if (!acceptor_.is_open()) return false;
    running_ = true;
    asio::post(loops_.front()->context(), [this] { accept(); });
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
  asio::post(loops_.front()->context(), [this] {
    error_code ec;
    acceptor_.close(ec);
    backoff_.cancel();
  });
  for (auto& loop : loops_) loop->requestStop();
}

bool HttpServer::running() const {
  std::lock_guard lock(mutex_);
  return running_;
}

std::size_t HttpServer::loopWithMostIdle() const {
  std::size_t best = 0;
  for (std::size_t i = 1; i < loops_.size(); ++i)
    if (loops_[i]->idleCount() > loops_[best]->idleCount()) best = i;
  return best;
}

void HttpServer::accept() {
  if (!acceptor_.is_open()) return;
  // At the cap, the newcomer goes to the loop that can make room for it.
  const bool full =
      shared_.open.load(std::memory_order_relaxed) >= shared_.limits.maxConnections;
  std::size_t target = nextLoop_;
  if (full && loops_[loopWithMostIdle()]->idleCount() > 0) {
    target = loopWithMostIdle();
  } else {
    nextLoop_ = (nextLoop_ + 1) % loops_.size();
  }
  acceptor_.async_accept(loops_[target]->context(),
                         [this, target](const error_code& ec, tcp::socket socket) {
                           onAccepted(ec, std::move(socket), target);
                         });
}

void HttpServer::onAccepted(const error_code& ec, tcp::socket socket, std::size_t loopIndex) {
  if (ec == asio::error::operation_aborted || !acceptor_.is_open()) return;
  if (ec) {
    if (outOfDescriptors(ec)) {
      // Make room by closing idle connections, and wait a little before trying again.
      logAcceptTrouble(ec);
      const std::size_t shed = loopWithMostIdle();
      if (loops_[shed]->idleCount() > 0) loops_[shed]->requestShed(kShedOnExhaustion);
      backoff_.expires_after(kAcceptBackoff);
      backoff_.async_wait([this](const error_code& e) {
        if (!e) accept();
      });
      return;
    }
    accept();  // the client gave up before it was accepted, and the like
    return;
  }
  const auto acceptedAt = Clock::now();
  EventLoop& loop = *loops_[loopIndex];
  if (shared_.open.load(std::memory_order_relaxed) < shared_.limits.maxConnections) {
    shared_.open.fetch_add(1, std::memory_order_relaxed);
    asio::post(loop.context(), [&loop, s = std::move(socket), acceptedAt]() mutable {
      std::make_shared<Connection>(loop, std::move(s), acceptedAt)->start();
    });
  } else {
    // Full: the oldest idle connection of that loop gives way, or the newcomer is refused.
    asio::post(loop.context(), [this, &loop, s = std::move(socket), acceptedAt]() mutable {
      if (loop.closeOldestIdle()) {
        shared_.open.fetch_add(1, std::memory_order_relaxed);
        std::make_shared<Connection>(loop, std::move(s), acceptedAt)->start();
        return;
      }
      refuseConnection(s);
      asio::post(loops_.front()->context(), [this] { logRefusal(); });
    });
  }
  accept();
}

void HttpServer::logRefusal() {
  ++refusalsUnlogged_;
  const auto now = Clock::now();
  if (now - lastRefusalLog_ < std::chrono::seconds(1)) return;
  lastRefusalLog_ = now;
  logLine("refused " + std::to_string(refusalsUnlogged_) + " connection" +
          (refusalsUnlogged_ == 1 ? "" : "s") + " with 503: " +
          std::to_string(shared_.limits.maxConnections) +
          " open, none idle (--max-connections)");
  refusalsUnlogged_ = 0;
}

void HttpServer::logAcceptTrouble(const error_code& ec) {
  const auto now = Clock::now();
  if (now - lastTroubleLog_ < std::chrono::seconds(1)) return;
  lastTroubleLog_ = now;
  logLine("can't accept connections: " + ec.message() + "; closing idle connections and trying again every " +
          std::to_string(kAcceptBackoff.count()) + " ms");
}

}  // namespace server
