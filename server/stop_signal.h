#pragma once
// SIGTERM and SIGINT, taken by one thread at any moment of the program's life: a stop
// asked for before the server runs is kept, and a stop that takes longer than it may ends
// the process anyway. SIGHUP, taken by the same thread, asks for a reload.
#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace server {

// Blocks SIGTERM, SIGINT and SIGHUP in the calling thread, and so in every thread it starts
// later. Call first thing in main.
void blockStopSignals();

class StopSignal {
 public:
  // Starts the waiting thread; after a signal the process has maxStop to end by itself
  // before it is ended.
  explicit StopSignal(std::chrono::milliseconds maxStop);
  ~StopSignal();
  StopSignal(const StopSignal&) = delete;
  StopSignal& operator=(const StopSignal&) = delete;

  // Called once, on the waiting thread, when a signal comes; at once if one came already.
  void onStop(std::function<void()> stop);
  // Called on the waiting thread for every SIGHUP from now on (one before is dropped).
  void onReload(std::function<void()> reload);
  [[nodiscard]] bool requested() const;

 private:
  void wait();

  std::chrono::milliseconds maxStop_;
  mutable std::mutex mutex_;
  std::condition_variable finishedCv_;
  bool requested_ = false;
  bool finished_ = false;
  std::function<void()> stop_;
  std::function<void()> reload_;
  std::thread thread_;
};

}  // namespace server
