// The writers of the ranking's submissions: requests that arrive together
// are counted against the rate limit and stored in one transaction, and each
// is answered only after that transaction has committed. A commit is what
// costs (a disk flush on PostgreSQL, the write lock on SQLite); sharing it is
// what lets the server take submissions at nearly the rate the database
// takes rows, while a crash still loses nothing that was acknowledged.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/store.h"

namespace vorla::rank {

enum class Stored { Added, Duplicate, Refused, Counted };

class SubmissionWriter {
public:
    // `onStored` hears each difficulty that received a new game, after commit.
    SubmissionWriter(Database& db, RankStore& store, long long rateLimit,
                     std::function<void(const std::string& difficulty)> onStored = {});
    ~SubmissionWriter();  // writes what is waiting, then stops

    // Counts a request of `address` and stores `s` unless the address is over
    // its limit (Refused) or the very game was stored moments ago (Duplicate).
    // Without a submission (a malformed request) it is only counted: Counted
    // or Refused. Blocks until committed; throws DatabaseError when the
    // transaction failed.
    Stored submit(const std::string& address, const std::optional<Submission>& s, long long now);

    // Requests taken into one transaction at most.
    static constexpr size_t kMaxBatch = 512;

private:
    struct Item {
        std::string address;
        std::optional<Submission> submission;
        long long now;
        std::promise<Stored> done;
    };
    void run();
    void write(std::deque<Item>& batch);

    Database& db_;
    RankStore& store_;
    long long rateLimit_;
    std::function<void(const std::string&)> onStored_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Item> waiting_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace vorla::rank
