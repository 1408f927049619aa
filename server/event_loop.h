#pragma once
// One event loop of the server: an io_context run by one thread, and the connections it
// owns. Everything here is touched only from that thread, except the atomics.
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/intrusive/list.hpp>

#include "server/http_limits.h"

namespace server {

class Router;

using Clock = std::chrono::steady_clock;

// Two lists a connection can be on: every open connection (for the deadline sweep and
// shutdown), and the idle ones, oldest first (closed first when resources run short).
// A connection leaves both by itself when it is destroyed.
struct AllTag;
struct IdleTag;
using AutoUnlink = boost::intrusive::link_mode<boost::intrusive::auto_unlink>;
using AllHook = boost::intrusive::list_base_hook<AutoUnlink, boost::intrusive::tag<AllTag>>;
using IdleHook = boost::intrusive::list_base_hook<AutoUnlink, boost::intrusive::tag<IdleTag>>;

// What the loop asks of the connections it owns.
class LoopMember : public AllHook, public IdleHook {
 public:
  virtual ~LoopMember() = default;
  // The sweep found deadline passed.
  virtual void onDeadline(Clock::time_point now) = 0;
  // Resources run short: an idle connection closes.
  virtual void closeIdle() = 0;
  // The server stops.
  virtual void beginStop(Clock::time_point now) = 0;

  Clock::time_point deadline = Clock::time_point::max();
};

// Shared by every loop of one server.
struct ServerShared {
  const Router& router;
  HttpLimits limits;
  boost::asio::thread_pool& blocking;  // answers that may wait on storage
  std::atomic<int> open{0};            // connections open on all loops
};

class EventLoop {
 public:
  EventLoop(ServerShared& shared, int index);
  ~EventLoop();
  EventLoop(const EventLoop&) = delete;
  EventLoop& operator=(const EventLoop&) = delete;

  boost::asio::io_context& context() { return context_; }
  ServerShared& shared() { return shared_; }
  [[nodiscard]] int index() const { return index_; }
  // Idle connections on this loop; read by other threads to choose where to make room.
  [[nodiscard]] int idleCount() const { return idleCount_.load(std::memory_order_relaxed); }

  void start();  // runs the loop on a thread of its own
  void join();
  // From any thread: closes every connection (answers in progress get the grace time)
  // and ends the loop.
  void requestStop();
  // From any thread: closes up to n of the oldest idle connections.
  void requestShed(int n);

  // Loop thread only.
  void add(LoopMember& connection);
  void markIdle(LoopMember& connection);
  void markBusy(LoopMember& connection);
  // Closes the oldest idle connection; false when there is none.
  bool closeOldestIdle();
  // A request's log line. Lines are gathered and written together once the loop has
  // handled what was ready (whole lines in one write, so they never interleave).
  void logRequest(std::string line);
  [[nodiscard]] bool stopping() const { return stopping_; }

 private:
  void sweep();
  void scheduleSweep();
  void beginStop();
  void flushLog();

  ServerShared& shared_;
  const int index_;
  std::chrono::milliseconds tick_;
  bool stopping_ = false;
  Clock::time_point forceCloseAt_{};
  std::atomic<int> idleCount_{0};
  std::string logLines_;
  bool logFlushPosted_ = false;
  // The lists are declared before the context so that they outlive it: destroying the
  // context destroys the connections its pending handlers hold.
  boost::intrusive::list<LoopMember, boost::intrusive::base_hook<AllHook>,
                         boost::intrusive::constant_time_size<false>>
      all_;
  boost::intrusive::list<LoopMember, boost::intrusive::base_hook<IdleHook>,
                         boost::intrusive::constant_time_size<false>>
      idle_;
  boost::asio::io_context context_{1};
  boost::asio::steady_timer sweepTimer_{context_};
  std::thread thread_;
};

}  // namespace server
