/*
 * Waits for the stop signals on a thread of its own with sigwait(), so the callbacks run as
 * ordinary code and not inside a signal handler. The signals must be blocked before other threads
 * start, or one of those could take them. mutex_ guards the flags and callbacks, which are run
 * after it is released.
 */
#include "server/stop_signal.h"

#include <pthread.h>
#include <unistd.h>

#include "server/log.h"

namespace server {
namespace {

sigset_t stopSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGHUP);
  return set;
}

}  // namespace

void blockStopSignals() {
  const sigset_t set = stopSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

// thread_ is the last member declared, so everything wait() uses is built before the thread
// starts.
StopSignal::StopSignal(std::chrono::milliseconds maxStop)
    : maxStop_(maxStop), thread_([this] { wait(); }) {}

StopSignal::~StopSignal() {
  {
    std::lock_guard lock(mutex_);
    // Set before the signal is sent, so the woken thread returns instead of taking it for a real
    // stop.
    finished_ = true;
  }
  finishedCv_.notify_all();
  // Wakes the thread when no signal came.
  pthread_kill(thread_.native_handle(), SIGTERM);
  thread_.join();
}

void StopSignal::onStop(std::function<void()> stop) {
  std::unique_lock lock(mutex_);
  if (requested_) {
    // Released first, so that stop may call requested() without a deadlock.
    lock.unlock();
    stop();
    return;
  }
  stop_ = std::move(stop);
}

void StopSignal::onReload(std::function<void()> reload) {
  std::lock_guard lock(mutex_);
  reload_ = std::move(reload);
}

bool StopSignal::requested() const {
  std::lock_guard lock(mutex_);
  return requested_;
}

void StopSignal::wait() {
  const sigset_t set = stopSignals();
  int received = 0;
  while (true) {
    sigwait(&set, &received);
    if (received != SIGHUP) break;
    std::function<void()> reload;
    {
      std::lock_guard lock(mutex_);
      if (finished_) return;
      reload = reload_;
    }
    if (reload) reload();
  }
  std::function<void()> stop;
  {
    std::lock_guard lock(mutex_);
    if (finished_) return;
    requested_ = true;
    stop = std::move(stop_);
  }
  logLine(received == SIGINT ? "stopping on SIGINT" : "stopping on SIGTERM");
  if (stop) stop();
  std::unique_lock lock(mutex_);
  if (finishedCv_.wait_for(lock, maxStop_, [this] { return finished_; })) return;
  logLine("still stopping after " + std::to_string(maxStop_.count()) + " ms; exiting now", LogLevel::Warning);
  ::_exit(0);
}

}  // namespace server
