#pragma once
// One event loop of the server: an io_context run by one thread, and the connections it
// owns. Everything here is touched only from that thread, except the atomics.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/intrusive/list.hpp>

#include "server/http_limits.h"

namespace server {

class Router;
class Metrics;
class RequestShard;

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

class EventLoop;

// Shared by every loop of one server.
struct ServerShared {
  const Router& router;
  HttpLimits limits;
  boost::asio::thread_pool& blocking;  // answers that may wait on storage
  Metrics* metrics;                    // the loops' request counters; may be null
  std::vector<EventLoop*> loops;       // all of them, set before any runs
  std::atomic<int> open{0};            // connections open on all loops
  // Log lines about refusals and accept trouble, at most one a second each.
  std::atomic<std::int64_t> lastRefusalLogMs{0};
  std::atomic<int> refusalsUnlogged{0};
  std::atomic<std::int64_t> lastTroubleLogMs{0};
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

  // Accepts on (a duplicate of) the listening socket listenFd as well as the other loops:
  // whichever is free first takes a newcomer, with no hand-over between threads.
  bool listenOn(int listenFd);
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
  // This loop's request counters; null when the server keeps none.
  [[nodiscard]] RequestShard* metrics() const { return metrics_; }
  // A request's whole log line (see requestLogLine). Lines are gathered and written together once the loop has
  // handled what was ready (whole lines in one write, so they never interleave).
  void logRequest(std::string line);
  [[nodiscard]] bool stopping() const { return stopping_; }

 private:
  void sweep();
  void scheduleSweep();
  void beginStop();
  void flushLog();
  void accept();
  void onAccepted(const boost::system::error_code& ec, boost::asio::ip::tcp::socket socket);
  // At the cap: closes an idle connection here or on another loop; false when none is idle.
  bool makeRoom();
  void logRefusal();
  void logAcceptTrouble(const boost::system::error_code& ec);

  ServerShared& shared_;
  const int index_;
  RequestShard* metrics_ = nullptr;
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
  boost::asio::ip::tcp::acceptor acceptor_{context_};
  boost::asio::steady_timer acceptBackoff_{context_};
  std::thread thread_;
};

// Answers a connection that can't be taken: 503 with a one-line reason, then closes it.
void refuseConnection(boost::asio::ip::tcp::socket& socket);

}  // namespace server
