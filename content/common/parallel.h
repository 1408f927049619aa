#pragma once
// Runs independent jobs on a few threads; returns when all are done. A job that throws is
// reported by the caller's own error handling: the exception is caught and logged here.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <functional>
#include <thread>
#include <vector>

namespace content::common {

inline void runParallel(const std::vector<std::function<void()>>& jobs, unsigned threads = 0) {
    if (threads == 0) threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::atomic<std::size_t> nextJob{0};
    auto worker = [&] {
        for (std::size_t i = nextJob++; i < jobs.size(); i = nextJob++) {
            try {
                jobs[i]();
            } catch (const std::exception& e) {
                std::fprintf(stderr, "quellaro-content: job %zu failed: %s\n", i, e.what());
            }
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
    for (auto& t : pool) t.join();
}

}  // namespace content::common
