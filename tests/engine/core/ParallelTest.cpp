#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Parallel.h"

namespace {

// Every share of the job is taken exactly once, whatever number of helpers is asked for, and
// the call returns only when all of it is done.
TEST(ParallelRun, EveryShareIsDoneOnceBeforeItReturns)
{
    for (const std::size_t helpers : { 0u, 1u, 3u, 64u }) {
        SCOPED_TRACE(helpers);
        std::vector<int> done(500, 0);
        std::atomic<std::size_t> next { 0 };
        std::mutex mutex;
        std::set<std::thread::id> threads;
        engine::ParallelRun(helpers, [&] {
            {
                const std::lock_guard lock(mutex);
                threads.insert(std::this_thread::get_id());
            }
            for (std::size_t i = next++; i < done.size(); i = next++)
                ++done[i];
        });
        EXPECT_EQ(std::vector<int>(done.size(), 1), done);
        EXPECT_TRUE(threads.count(std::this_thread::get_id())) << "the caller works too";
        EXPECT_LE(threads.size(), std::max(1u, std::thread::hardware_concurrency()));
        if (helpers == 0) {
            EXPECT_EQ(1u, threads.size());
        }
    }
}

} // namespace
