// The submission writer's thread and its one transaction per batch.
#include "server/group_commit.h"

#include <algorithm>
#include <map>
#include <set>

namespace vorla::rank {

SubmissionWriter::SubmissionWriter(Database& db, RankStore& store, long long rateLimit,
                                   std::function<void(const std::string&)> onStored)
    : db_(db), store_(store), rateLimit_(rateLimit), onStored_(std::move(onStored)) {
    // SQLite has one writer at a time anyway. PostgreSQL flushes each commit
    // to disk: while one batch waits for its flush, the next is written.
    const int writers = db_.dialect() == Dialect::Sqlite ? 1 : 3;
    for (int i = 0; i < writers; ++i) threads_.emplace_back([this] { run(); });
}

SubmissionWriter::~SubmissionWriter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

Stored SubmissionWriter::submit(const std::string& address, const std::optional<Submission>& s, long long now) {
    std::future<Stored> result;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) throw DatabaseError("the server is stopping");
        waiting_.push_back(Item{address, s, now, {}});
        result = waiting_.back().done.get_future();
    }
    wake_.notify_one();
    return result.get();
}

void SubmissionWriter::run() {
    for (;;) {
        std::deque<Item> batch;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
            if (waiting_.empty()) return;  // stopping, and nothing left to write
            // Everything that arrived while the last transaction ran goes
            // into this one: the busier the server, the larger the batch.
            while (!waiting_.empty() && batch.size() < kMaxBatch) {
                batch.push_back(std::move(waiting_.front()));
                waiting_.pop_front();
            }
        }
        const long long now = batch.back().now;
        try {
            write(batch);
        } catch (...) {
            // The whole transaction was rolled back: nobody in it was stored.
            // Those who arrived meanwhile would meet the same database that
            // just failed (frozen, full): they are answered now rather than
            // after another full wait.
            {
                std::lock_guard<std::mutex> lock(mutex_);
                while (!waiting_.empty()) {
                    batch.push_back(std::move(waiting_.front()));
                    waiting_.pop_front();
                }
            }
            for (Item& item : batch) item.done.set_exception(std::current_exception());
            continue;
        }
        // Once everyone is answered: old counts go, at most once a minute.
        if (rateLimit_ > 0) store_.sweepRateCounts(now);
    }
}

void SubmissionWriter::write(std::deque<Item>& batch) {
    std::vector<Stored> answers(batch.size(), Stored::Counted);
    std::set<std::string> changed;
    {
        auto c = db_.acquire();
        Transaction t(*c);
        // Counts first, one statement per address and minute, in a fixed
        // order: two servers' batches then lock the same counters in the
        // same order and never wait on each other in a circle.
        std::map<std::pair<std::string, long long>, std::vector<size_t>> byAddress;
        for (size_t i = 0; i < batch.size(); ++i) byAddress[{batch[i].address, batch[i].now}].push_back(i);
        if (rateLimit_ > 0) {
            for (const auto& [key, items] : byAddress) {
                const long long allowed =
                    store_.countRequests(*c, key.first, key.second, static_cast<long long>(items.size()), rateLimit_);
                for (size_t k = size_t(std::max(0LL, allowed)); k < items.size(); ++k) answers[items[k]] = Stored::Refused;
            }
        }
        std::vector<size_t> toStore;
        for (size_t i = 0; i < batch.size(); ++i)
            if (answers[i] != Stored::Refused && batch[i].submission) toStore.push_back(i);
        if (db_.dialect() == Dialect::Postgres) {
            // The same reasoning for the locks on the games themselves.
            // All in one statement, taken in the array's (sorted) order.
            std::vector<long long> keys;
            for (size_t i : toStore) keys.push_back(RankStore::gameLockKey(*batch[i].submission));
            std::sort(keys.begin(), keys.end());
            keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
            if (!keys.empty()) {
                std::string array = "{";
                for (long long k : keys) array += (array.size() > 1 ? "," : "") + std::to_string(k);
                c->query("SELECT COUNT(pg_advisory_xact_lock(k)) FROM unnest(CAST($1 AS BIGINT[])) AS k",
                         {Param(array + "}")});
            }
        }
        for (size_t i : toStore) {
            const Added a = RankStore::addOn(*c, db_.dialect(), *batch[i].submission, batch[i].address, batch[i].now);
            answers[i] = a.duplicate ? Stored::Duplicate : Stored::Added;
            if (!a.duplicate) changed.insert(batch[i].submission->difficulty);
        }
        t.commit();
    }
    if (onStored_)
        for (const std::string& d : changed) onStored_(d);
    for (size_t i = 0; i < batch.size(); ++i) batch[i].done.set_value(answers[i]);
}

}  // namespace vorla::rank
