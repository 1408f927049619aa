#pragma once
// Work posted from worker threads (HTTP, unzip) and run on the main thread between frames,
// in the order it was posted. The only cross-thread handover in the engine.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace qe {

class MainQueue {
public:
    void post(std::function<void()> task) {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        posted_.notify_all();  // under the lock: the queue may be gone once it is released
    }
    // Runs everything posted so far (tasks posted while draining wait for the next call).
    // Returns the number of tasks run.
    int drain() {
        std::deque<std::function<void()>> ready;
        {
            std::lock_guard lock(mutex_);
            ready.swap(tasks_);
        }
        for (auto& t : ready) t();
        return static_cast<int>(ready.size());
    }
    [[nodiscard]] bool empty() const {
        std::lock_guard lock(mutex_);
        return tasks_.empty();
    }

    // Blocks the calling (main) thread until something is posted or `maxMs` of wall time has
    // passed. True when a task is waiting. Used by headless runs that stand still during I/O.
    bool waitForTask(double maxMs) {
        std::unique_lock lock(mutex_);
        return posted_.wait_for(lock, std::chrono::duration<double, std::milli>(maxMs),
                                [this] { return !tasks_.empty(); });
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> tasks_;
};

}  // namespace qe
