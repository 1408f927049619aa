#pragma once
// Pictures decoded ahead of use on worker threads, into the shared cache of loadSurface, so that
// the first frames wait only for the pictures they show. Each picture is decoded once: one that
// is asked for while a worker decodes it waits for that decode.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qe {

class SurfacePrefetch {
public:
    // `workers` threads at most (0: one fewer than the processor's cores, at least 1, at most 4),
    // started with the first picture.
    explicit SurfacePrefetch(int workers = 0);
    // Stops the workers: the pictures they decode are given up half-way (a thread waiting for
    // one decodes it itself), the rest are not decoded.
    ~SurfacePrefetch();
    SurfacePrefetch(const SurfacePrefetch&) = delete;
    SurfacePrefetch& operator=(const SurfacePrefetch&) = delete;

    // Queues a picture file (a path as loadSurface takes it).
    void add(std::string path);
    // Waits until every queued picture is decoded (tests).
    void wait();

private:
    void run();

    int workers_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> queue_;
    int busy_ = 0;
    bool stop_ = false;
    std::atomic<bool> cancel_ = false;  // the decodes under way stop
    std::vector<std::thread> threads_;
};

}  // namespace qe
