#include "server/event_loop.h"

#include <algorithm>
#include <climits>

#include <boost/asio/post.hpp>

#include "server/log.h"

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

}  // namespace

EventLoop::EventLoop(ServerShared& shared, int index)
    : shared_(shared), index_(index), tick_(tickFor(shared.limits)) {}

EventLoop::~EventLoop() { join(); }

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
  constexpr std::string_view kPrefix = "quellaro-server: ";
  if (logLines_.size() + kPrefix.size() + line.size() + 1 > kLogFlushBytes) flushLog();
  logLines_ += kPrefix;
  logLines_ += line;
  logLines_ += '\n';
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

}  // namespace server
