// Replay verification as a queue of jobs in the database. An upload only
// adds a job and is answered at once (or refused at once when the queue is
// full); workers, in the server or in `vorla-rank --verify-only` processes on
// any machine sharing the database, claim jobs one at a time and store the
// outcome, which the uploader fetches from the job's address. A worker that
// dies with a job loses it only until its lease runs out: then another takes
// it, and whichever finishes while holding the job is the one that counts.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/database.h"
#include "server/verify_pool.h"

namespace vorla::rank {

class VerifyJobs {
public:
    VerifyJobs(Database& db, size_t queueLimit) : db_(db), queueLimit_(queueLimit) {}

    // The new job's id; nullopt when `queueLimit` jobs are already waiting.
    std::optional<long long> enqueue(const std::string& bytes, const std::string& address, long long now);

    struct State {
        enum class Kind { Missing, Queued, Running, Done } kind = Kind::Missing;
        int status = 0;      // Done: the HTTP status of the outcome
        std::string answer;  // Done: its JSON
    };
    State find(long long id);

    struct Claimed {
        long long id = 0;
        std::string bytes;
    };
    // The oldest waiting job, now held by `worker` until `leaseUntil`.
    std::optional<Claimed> claim(const std::string& worker, long long leaseUntil);
    // Stores the outcome, and on a reproduced replay marks its game verified,
    // all in one transaction; nothing when the job is no longer this
    // worker's (its lease ran out and another took it). Returns the
    // difficulty of the game it verified, if any.
    std::optional<std::string> finish(long long id, const std::string& worker, const VerifyOutcome& o, long long now);
    // Jobs whose worker's lease has run out wait again; done jobs older than
    // `keepBefore` are forgotten.
    void tidy(long long now, long long keepBefore);
    bool anyQueued();

private:
    Database& db_;
    size_t queueLimit_;
};

// The answer a replay's outcome gets, as JSON: {"status": ..., ...}.
std::string outcomeJson(const char* status, const VerifyOutcome& o, const std::string& extra = "");

// Threads that take jobs from the database and run the verifier on them.
class VerifyWorkers {
public:
    // `onVerified` hears the difficulty of each game a replay marked verified.
    VerifyWorkers(Database& db, VerifyJobs& jobs, std::string program, VerifyLimits limits,
                  std::function<void(const std::string&)> onVerified = {});
    ~VerifyWorkers();  // finishes the jobs under way, then stops
    // A job was just queued by this process: look at once instead of at the next poll.
    void wake();
    // Jobs this process has finished (for the log and the tests).
    long long finished() const { return finished_; }

private:
    void work(int index);

    VerifyJobs& jobs_;
    std::string program_;
    VerifyLimits limits_;
    std::function<void(const std::string&)> onVerified_;
    std::string name_;
    std::mutex mutex_;
    std::condition_variable wake_;
    long long wakeups_ = 0;
    bool stopping_ = false;
    std::atomic<long long> finished_{0};
    std::vector<std::thread> threads_;
};

}  // namespace vorla::rank
