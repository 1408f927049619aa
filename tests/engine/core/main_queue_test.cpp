#include "engine/core/main_queue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace qe {
namespace {

TEST(MainQueue, RunsPostedTasksInOrderAndLaterOnesNextTime) {
    MainQueue q;
    std::vector<int> seen;
    q.post([&] {
        seen.push_back(1);
        q.post([&] { seen.push_back(3); });  // posted while draining: waits for the next drain
    });
    q.post([&] { seen.push_back(2); });
    EXPECT_EQ(q.drain(), 2);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_FALSE(q.empty());
    EXPECT_EQ(q.drain(), 1);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(q.empty());
}

TEST(MainQueue, WaitReturnsWhenAWorkerPostsAndTimesOutWhenNobodyDoes) {
    MainQueue q;
    EXPECT_FALSE(q.waitForTask(0));
    std::thread worker([&] { q.post([] {}); });
    EXPECT_TRUE(q.waitForTask(60000));  // returns as soon as the task is there
    worker.join();
    EXPECT_TRUE(q.waitForTask(0));       // still waiting to be drained
    EXPECT_EQ(q.drain(), 1);
}

}  // namespace
}  // namespace qe
