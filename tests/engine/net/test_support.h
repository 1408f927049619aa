#pragma once
// Helpers shared by the engine's I/O tests: a fresh folder per test, and pumping the MainQueue
// until a condition holds (I/O runs on real threads, so this bounds the wait in wall time).
#include <chrono>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/main_queue.h"
#include "tests/support/temp_dir.h"

namespace qe::test {

using TempDir = quellaro::test::TempDir;

// Drains `queue` until `done` answers true; false after `limit` of wall time.
inline bool pumpUntil(MainQueue& queue, const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        if (queue.drain() == 0) std::this_thread::yield();
    }
    return true;
}

}  // namespace qe::test
