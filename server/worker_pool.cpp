/*
 * Runs queued jobs on a fixed set of threads that share one mutex-guarded FIFO. submit refuses a
 * job once maxWaiting are already waiting. The destructor sets stopping_, wakes every thread and
 * joins them all.
 */
#include "server/worker_pool.h"

namespace vorla::rank {

WorkerPool::WorkerPool(int threads, size_t maxWaiting) : maxWaiting_(maxWaiting) {
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

bool WorkerPool::submit(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (jobs_.size() >= maxWaiting_) return false;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

void WorkerPool::work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // A thread quits only when stopping and the queue is empty, so jobs already queued
            // still run during shutdown.
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // The job runs outside the lock, so other threads can take or submit work meanwhile.
        job();
    }
}

}  // namespace vorla::rank
