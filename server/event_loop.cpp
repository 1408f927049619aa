#include "server/event_loop.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include <boost/asio/post.hpp>

#include "server/http_connection.h"
#include "server/log.h"
#include "server/metrics.h"

namespace server {
namespace {

// Deadlines are checked this often: a small share of the shortest time-out, so that a
// deadline is kept within a few per cent, but never busier than every 5 ms.
std::chrono::milliseconds tickFor(const HttpLimits& limits) {
  const int shortest = std::min({limits.headerTimeoutMs, limits.keepAliveTimeoutMs,
                                 limits.writeTimeoutMs, limits.shutdownGraceMs});
  return std::chrono::milliseconds(std::clamp(shortest / 20, 5, 250));
}

// Writes to a pipe up to this size are never interleaved with other writers'.
constexpr std::size_t kLogFlushBytes = PIPE_BUF;
// After running out of file descriptors a loop waits this long before accepting again
// (the pending connection would wake it at once, and burn a core, otherwise).
constexpr auto kAcceptBackoff = std::chrono::milliseconds(50);
// Idle connections closed when descriptors run out.
constexpr int kShedOnExhaustion = 4;

bool outOfDescriptors(const boost::system::error_code& ec) {
  return ec == boost::asio::error::no_descriptors || ec.value() == ENFILE ||
         ec == boost::asio::error::no_buffer_space || ec == boost::asio::error::no_memory;
}

std::int64_t steadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
      .count();
}

// True at most once a second for each stamp, whichever thread asks.
bool dueOncePerSecond(std::atomic<std::int64_t>& lastMs) {
  const std::int64_t now = steadyMs();
  std::int64_t last = lastMs.load(std::memory_order_relaxed);
  return now - last >= 1000 && lastMs.compare_exchange_strong(last, now, std::memory_order_relaxed);
}

}  // namespace

EventLoop::EventLoop(ServerShared& shared, int index)
    : shared_(shared),
      index_(index),
      metrics_(shared.metrics ? &shared.metrics->shard(index) : nullptr),
      tick_(tickFor(shared.limits)) {}

EventLoop::~EventLoop() { join(); }

bool EventLoop::listenOn(int listenFd) {
  const int fd = ::dup(listenFd);
  if (fd < 0) return false;
  boost::system::error_code ec;
  acceptor_.assign(boost::asio::ip::tcp::v4(), fd, ec);  // the protocol is only a tag here
  if (ec) {
    ::close(fd);
    return false;
  }
  boost::asio::post(context_, [this] { accept(); });
  return true;
}

void EventLoop::start() {
  scheduleSweep();
  thread_ = std::thread([this] {
    context_.run();
    flushLog();
  });
}

void EventLoop::join() {
  if (thread_.joinable()) thread_.join();
}

void EventLoop::requestStop() {
  boost::asio::post(context_, [this] { beginStop(); });
}

void EventLoop::requestShed(int n) {
  boost::asio::post(context_, [this, n] {
    for (int i = 0; i < n && closeOldestIdle(); ++i) {
    }
  });
}

void EventLoop::add(LoopMember& connection) { all_.push_back(connection); }

void EventLoop::markIdle(LoopMember& connection) {
  if (connection.IdleHook::is_linked()) return;
  idle_.push_back(connection);
  idleCount_.fetch_add(1, std::memory_order_relaxed);
}

void EventLoop::markBusy(LoopMember& connection) {
  if (!connection.IdleHook::is_linked()) return;
  connection.IdleHook::unlink();
  idleCount_.fetch_sub(1, std::memory_order_relaxed);
}

bool EventLoop::closeOldestIdle() {
  if (idle_.empty()) return false;
  LoopMember& oldest = idle_.front();
  markBusy(oldest);
  oldest.closeIdle();
  return true;
}

void EventLoop::logRequest(std::string line) {
  if (logLines_.size() + line.size() > kLogFlushBytes) flushLog();
  logLines_ += line;
  if (logFlushPosted_) return;
  logFlushPosted_ = true;
  boost::asio::post(context_, [this] {
    logFlushPosted_ = false;
    flushLog();
  });
}

void EventLoop::flushLog() {
  if (logLines_.empty()) return;
  writeLog(logLines_);
  logLines_.clear();
}

void EventLoop::scheduleSweep() {
  sweepTimer_.expires_after(tick_);
  sweepTimer_.async_wait([this](const boost::system::error_code& ec) {
    if (ec) return;
    sweep();
  });
}

void EventLoop::sweep() {
  const auto now = Clock::now();
  for (auto it = all_.begin(); it != all_.end();) {
    LoopMember& member = *it++;
    if (member.deadline <= now) member.onDeadline(now);
  }
  if (stopping_ && (all_.empty() || now >= forceCloseAt_)) {
    // What is still open after the grace time is dropped with the context.
    context_.stop();
    return;
  }
  scheduleSweep();
}

void EventLoop::beginStop() {
  if (stopping_) return;
  stopping_ = true;
  boost::system::error_code ec;
  acceptor_.close(ec);
  acceptBackoff_.cancel();
  const auto now = Clock::now();
  forceCloseAt_ = now + std::chrono::milliseconds(shared_.limits.shutdownGraceMs) + 2 * tick_;
  for (auto it = all_.begin(); it != all_.end();) {
    LoopMember& member = *it++;
    member.beginStop(now);
  }
  // Check again soon rather than after a whole tick.
  sweepTimer_.cancel();
  boost::asio::post(context_, [this] { sweep(); });
}


void EventLoop::accept() {
  if (!acceptor_.is_open() || stopping_) return;
  acceptor_.async_accept([this](const boost::system::error_code& ec,
                                boost::asio::ip::tcp::socket socket) {
    onAccepted(ec, std::move(socket));
  });
}

void EventLoop::onAccepted(const boost::system::error_code& ec,
                           boost::asio::ip::tcp::socket socket) {
  if (ec == boost::asio::error::operation_aborted || stopping_) return;
  if (ec) {
    if (outOfDescriptors(ec)) {
      // Make room by closing idle connections, and wait a little before trying again.
      logAcceptTrouble(ec);
      for (int i = 0; i < kShedOnExhaustion && makeRoom(); ++i) {
      }
      acceptBackoff_.expires_after(kAcceptBackoff);
      acceptBackoff_.async_wait([this](const boost::system::error_code& e) {
        if (!e) accept();
      });
      return;
    }
    accept();  // the client gave up before it was accepted, and the like
    return;
  }
  const auto acceptedAt = Clock::now();
  const int open = shared_.open.fetch_add(1, std::memory_order_relaxed) + 1;
  // Full: an idle connection gives way, or the newcomer is refused.
  if (open > shared_.limits.maxConnections && !makeRoom()) {
    shared_.open.fetch_sub(1, std::memory_order_relaxed);
    refuseConnection(socket);
    logRefusal();
  } else {
    std::make_shared<Connection>(*this, std::move(socket), acceptedAt)->start();
  }
  accept();
}

bool EventLoop::makeRoom() {
  if (closeOldestIdle()) return true;
  // Another loop's, closed on its own thread soon after.
  EventLoop* best = nullptr;
  for (EventLoop* loop : shared_.loops)
    if (loop != this && loop->idleCount() > 0 && (!best || loop->idleCount() > best->idleCount()))
      best = loop;
  if (!best) return false;
  best->requestShed(1);
  return true;
}

void EventLoop::logRefusal() {
  shared_.refusalsUnlogged.fetch_add(1, std::memory_order_relaxed);
  if (!dueOncePerSecond(shared_.lastRefusalLogMs)) return;
  const int n = shared_.refusalsUnlogged.exchange(0, std::memory_order_relaxed);
  logLine("refused " + std::to_string(n) + " connection" + (n == 1 ? "" : "s") + " with 503: " +
              std::to_string(shared_.limits.maxConnections) + " open, none idle (--max-connections)",
          LogLevel::Warning);
}

void EventLoop::logAcceptTrouble(const boost::system::error_code& ec) {
  if (!dueOncePerSecond(shared_.lastTroubleLogMs)) return;
  logLine("can't accept connections: " + ec.message() + "; closing idle connections and trying again every " +
              std::to_string(kAcceptBackoff.count()) + " ms",
          LogLevel::Error);
}

void refuseConnection(boost::asio::ip::tcp::socket& socket) {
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
  boost::system::error_code ec;
  socket.close(ec);
}

}  // namespace server
