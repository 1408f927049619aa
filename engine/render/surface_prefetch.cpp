/*
 * Worker threads take paths from a shared queue and call loadSurface(), whose cache keeps the
 * results. One mutex guards the queue, the busy count and the stop flag. One condition variable
 * signals new work, finished decodes and stopping, hence notify_all() throughout.
 */
#include "engine/render/surface_prefetch.h"

#include <algorithm>

#include "engine/render/surface.h"

namespace qe {

SurfacePrefetch::SurfacePrefetch(int workers) {
    if (workers <= 0) {
        const int cores = static_cast<int>(std::thread::hardware_concurrency());
        workers = std::clamp(cores - 1, 1, 4);
    }
    workers_ = workers;
}

SurfacePrefetch::~SurfacePrefetch() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    // Workers decode without the lock, so this flag is what reaches them before the joins.
    cancel_ = true;
    changed_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void SurfacePrefetch::add(std::string path) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(path));
        // One idle thread and one queued path start nothing new, as 1 < 1 is false.
        if (static_cast<int>(threads_.size()) < std::min(workers_, static_cast<int>(queue_.size()) + busy_))
            threads_.emplace_back([this] { run(); });
    }
    changed_.notify_all();
}

void SurfacePrefetch::wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return queue_.empty() && busy_ == 0; });
}

void SurfacePrefetch::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (stop_) return;
        std::string path = std::move(queue_.front());
        queue_.pop_front();
        // Counted before unlocking, so wait() can't return while this picture is being decoded.
        ++busy_;
        lock.unlock();
        (void)loadSurface(path, &cancel_);
        lock.lock();
        --busy_;
        changed_.notify_all();
    }
}

}  // namespace qe
