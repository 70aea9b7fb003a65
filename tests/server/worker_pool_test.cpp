// The handlers' thread pool: a full queue turns work away at once instead of
// letting it wait without bound, and nothing taken is dropped at shutdown.
#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "server/worker_pool.h"

namespace vorla::rank {
namespace {

TEST(WorkerPool, AFullQueueRefusesAtOnceAndEveryTakenJobRuns) {
    std::atomic<int> ran{0};
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    {
        WorkerPool pool(2, 3);
        std::atomic<int> started{0};
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(pool.submit([&, gate] {
                ++started;
                gate.wait();
                ++ran;
            }));
        while (started < 2) std::this_thread::yield();  // both threads busy
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(pool.submit([&] { ++ran; })) << i;
        EXPECT_FALSE(pool.submit([&] { ++ran; })) << "a fourth waiting job is refused";
        release.set_value();
    }  // the pool finishes what it took before it goes
    EXPECT_EQ(ran, 5);
}

}  // namespace
}  // namespace vorla::rank
