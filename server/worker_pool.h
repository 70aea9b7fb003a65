// Threads that run request handlers, with a bounded queue in front: when it
// is full a request is turned away at once (503) rather than waiting behind
// an unbounded line.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vorla::rank {

class WorkerPool {
public:
    WorkerPool(int threads, size_t maxWaiting);
    ~WorkerPool();  // runs the jobs already taken, then joins
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // False when `maxWaiting` jobs are already waiting for a thread.
    bool submit(std::function<void()> job);

private:
    void work();
    size_t maxWaiting_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace vorla::rank
